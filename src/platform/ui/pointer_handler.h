#pragma once

#include "platform/core/link.h"
#include "platform/core/vector_math.h"

namespace tq {

class SceneObject;

// What the pointer is doing, in screen pixels with y up (as InputState reports it).
struct PointerEventData {
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0}; // since the last frame
    bool dragging = false;
    Link<SceneObject> pressed;    // the object whose handler took the press
    Link<SceneObject> dragged;    // the object being dragged
    Link<SceneObject> dropTarget; // at the end of a drag: the object it was dropped on, if any
};

// A component that takes pointer events. The event system sends each event to the first
// handler found from the topmost element under the pointer up through its parents.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    // Which events the handler wants; a handler that wants presses but is not
    // interactable still stops them from reaching elements behind it.
    virtual bool TakesPress() const { return false; }
    virtual bool TakesDrag() const { return false; }
    virtual bool TakesDrop() const { return false; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnDrop(const PointerEventData&) {}
};

} // namespace tq
