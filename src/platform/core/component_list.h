#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace tq {

class Component;

// The components of one object, in order. Reads like a vector of owning pointers, but
// costs one pointer in the object: its count and room sit at the head of the block
// that holds the components, and an object with none has no block.
class ComponentList {
public:
    using value_type = std::unique_ptr<Component>;

    ComponentList() = default;
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList() {
        while (!empty()) pop_back();
        ::operator delete(block);
    }

    size_t size() const { return block ? block->size : 0; }
    bool empty() const { return size() == 0; }
    const value_type* begin() const { return block ? block->Items() : nullptr; }
    const value_type* end() const { return begin() + size(); }
    const value_type& operator[](size_t i) const { return block->Items()[i]; }
    const value_type& back() const { return block->Items()[block->size - 1]; }

    // Like a vector's: moves the list when full, so earlier pointers into it go stale.
    void push_back(value_type item) {
        if (size() == Room()) Grow();
        new (block->Items() + block->size) value_type(std::move(item));
        ++block->size;
    }
    // The count drops first, so a component being destroyed no longer sees itself.
    void pop_back() {
        --block->size;
        block->Items()[block->size].~value_type();
    }

private:
    struct Block {
        uint32_t size;
        uint32_t room;
        value_type* Items() { return reinterpret_cast<value_type*>(this + 1); }
    };
    static_assert(alignof(value_type) <= sizeof(Block));

    size_t Room() const { return block ? block->room : 0; }
    void Grow() {
        // Two fit the allocator's smallest chunk beside the head.
        uint32_t room = block ? block->room * 2 : 2;
        auto* grown = static_cast<Block*>(::operator new(sizeof(Block) + room * sizeof(value_type)));
        grown->size = 0;
        grown->room = room;
        for (uint32_t i = 0; block && i < block->size; ++i) {
            new (grown->Items() + i) value_type(std::move(block->Items()[i]));
            block->Items()[i].~value_type();
        }
        grown->size = block ? block->size : 0;
        ::operator delete(block);
        block = grown;
    }

    Block* block = nullptr;
};

} // namespace tq
