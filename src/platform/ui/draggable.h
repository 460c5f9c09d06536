#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"

namespace tq {

// Lets the child drag the element around: it follows the pointer, keeping the spot
// where it was taken, and goes back to where it was when let go if `returnOnDrop`.
class Draggable final : public Component, public PointerHandler {
    TQ_CLASS(Draggable, Component)
public:
    bool returnOnDrop = false;

    bool TakesDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

private:
    Vec3 startPosition{0};
    Vec3 grabOffset{0};
};

} // namespace tq
