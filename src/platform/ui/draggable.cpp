/*
 * Moves the element with the pointer: the start of a drag records position and offset, which the
 * later callbacks use.
 */
#include "platform/ui/draggable.h"

#include "platform/core/class_builder.h"
#include "platform/core/transform.h"

namespace tq {

void Draggable::Describe(ClassBuilder<Draggable>& c) { TQ_FIELD(c, returnOnDrop); }

void Draggable::OnBeginDrag(const PointerEventData& e) {
    startPosition = GetTransform().Position();
    // Pressed at x 90 on an element at 100, the offset is 10; a pointer at 150 puts it at 160.
    grabOffset = startPosition - Vec3(e.pressPosition, startPosition.z);
}

void Draggable::OnDrag(const PointerEventData& e) { GetTransform().SetPosition(Vec3(e.position, 0) + grabOffset); }

void Draggable::OnEndDrag(const PointerEventData&) {
    if (returnOnDrop) GetTransform().SetPosition(startPosition);
}

} // namespace tq
