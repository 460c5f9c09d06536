#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace tq {

// Shared by an object or component and every link to it; cleared when it dies. It
// knows its owner and is counted by hand, so a link is one pointer: a chain of steps
// holds many links. Everything that links lives on one thread.
struct LinkAnchor {
    explicit LinkAnchor(void* linkOwner) : owner(linkOwner) {}
    void* owner; // the SceneObject or Component that made it, as that type
    uint32_t holders = 0;
    bool alive = true;
};

// One counted hold on an anchor.
class AnchorHold {
public:
    AnchorHold() = default;
    explicit AnchorHold(LinkAnchor* held) : anchor(held) {
        if (anchor) ++anchor->holders;
    }
    AnchorHold(const AnchorHold& other) : AnchorHold(other.anchor) {}
    AnchorHold(AnchorHold&& other) noexcept : anchor(std::exchange(other.anchor, nullptr)) {}
    AnchorHold& operator=(const AnchorHold& other) {
        AnchorHold copy(other);
        std::swap(anchor, copy.anchor);
        return *this;
    }
    AnchorHold& operator=(AnchorHold&& other) noexcept {
        AnchorHold taken(std::move(other));
        std::swap(anchor, taken.anchor);
        return *this;
    }
    ~AnchorHold() {
        if (anchor && --anchor->holders == 0) delete anchor;
    }

    LinkAnchor* get() const { return anchor; }
    LinkAnchor* operator->() const { return anchor; }
    explicit operator bool() const { return anchor != nullptr; }

private:
    LinkAnchor* anchor = nullptr;
};

// A weak reference to a scene object or a component. Reads as unset once its target
// has been destroyed. T provides Anchor() and names the class that makes its anchor as
// LinkOwner.
template <class T>
class Link {
public:
    Link() = default;
    Link(std::nullptr_t) {}
    Link(T* linked) { Set(linked); }

    template <class U>
    requires std::is_convertible_v<U*, T*> Link(const Link<U>& other)
        : anchor(other.Get() ? const_cast<LinkAnchor*>(other.AnchorPtr()) : nullptr) {}

    void Set(T* newTarget) { anchor = AnchorHold(newTarget ? newTarget->Anchor() : nullptr); }
    void Reset() { Set(nullptr); }

    T* Get() const {
        if (!anchor || !anchor->alive) return nullptr;
        return static_cast<T*>(static_cast<typename T::LinkOwner*>(anchor->owner));
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    bool operator==(const Link& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // Null until the link is first set to something.
    const LinkAnchor* AnchorPtr() const { return anchor.get(); }

private:
    AnchorHold anchor;
};

} // namespace tq
