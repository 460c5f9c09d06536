/*
 * Keeps a shared pointer in a heap box that exists only while the pointer is non-null. Copying
 * goes through the assignment from a shared pointer, which frees, refills or creates the box, so
 * each copy has its own box but shares the object. Moves hand over the box itself and leave the
 * source empty.
 */
#pragma once

#include <cstddef>
#include <memory>

namespace tq {

// A shared pointer that most holders leave empty (the asset slots of an event step):
// empty, it costs one pointer. Reads and assigns like the shared pointer it holds.
template <class T>
class OptionalShared {
public:
    OptionalShared() = default;
    OptionalShared(std::nullptr_t) {}
    OptionalShared(std::shared_ptr<T> shared) { *this = std::move(shared); }
    OptionalShared(const OptionalShared& other) { *this = other.shared(); }
    OptionalShared(OptionalShared&&) noexcept = default;
    // The by-value parameter copies the pointer before the box changes, so assigning an object to
    // itself keeps it.
    OptionalShared& operator=(const OptionalShared& other) { return *this = other.shared(); }
    OptionalShared& operator=(OptionalShared&&) noexcept = default;
    OptionalShared& operator=(std::nullptr_t) {
        value.reset();
        return *this;
    }
    OptionalShared& operator=(std::shared_ptr<T> shared) {
        if (!shared) value.reset();
        else if (value) *value = std::move(shared);
        else value = std::make_unique<std::shared_ptr<T>>(std::move(shared));
        return *this;
    }

    // The reference points into the box: a later non-null assignment shows through it, and
    // emptying or moving into this holder leaves it dangling.
    const std::shared_ptr<T>& shared() const { return value ? *value : Empty(); }
    operator const std::shared_ptr<T>&() const { return shared(); }
    T* get() const { return value ? value->get() : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const std::shared_ptr<T>& other) const { return shared() == other; }

private:
    static const std::shared_ptr<T>& Empty() {
        static const std::shared_ptr<T> empty;
        return empty;
    }
    std::unique_ptr<std::shared_ptr<T>> value;
};

} // namespace tq
