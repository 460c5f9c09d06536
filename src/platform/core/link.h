#pragma once

#include <memory>

namespace tq {

// Shared by an object or component and every link to it; cleared when it dies.
struct LinkAnchor {
    bool alive = true;
};

// A weak reference to a scene object or a component. Reads as unset once its target
// has been destroyed. T provides Anchor().
template <class T>
class Link {
public:
    Link() = default;
    Link(std::nullptr_t) {}
    Link(T* linked) { Set(linked); }

    template <class U>
    Link(const Link<U>& other) : target(other.Get()), anchor(other.Get() ? other.AnchorPtr() : nullptr) {}

    void Set(T* newTarget) {
        target = newTarget;
        anchor = newTarget ? newTarget->Anchor() : nullptr;
    }
    void Reset() { Set(nullptr); }

    T* Get() const { return anchor && anchor->alive ? target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    bool operator==(const Link& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    const std::shared_ptr<const LinkAnchor>& AnchorPtr() const { return anchor; }

private:
    T* target = nullptr;
    std::shared_ptr<const LinkAnchor> anchor;
};

} // namespace tq
