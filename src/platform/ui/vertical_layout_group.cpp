/*
 * Moves active child rectangles into a downward stack, with y pointing up, changing only their
 * anchored y.
 */
#include "platform/ui/vertical_layout_group.h"

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_layout.h"

namespace tq {

void VerticalLayoutGroup::Describe(ClassBuilder<VerticalLayoutGroup>& c) {
    TQ_FIELD(c, paddingTop);
    TQ_FIELD(c, spacing);
    TQ_OPERATION(c, Arrange);
}

void VerticalLayoutGroup::Arrange() {
    float top = ElementRect(Object()).max.y - paddingTop;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& row = child->Object();
        auto* rect = row.GetComponent<RectLayout>();
        // A skipped child takes up no room, so the rows below close the gap.
        if (!rect || !row.ActiveSelf()) continue;
        const UiRect own = rect->LocalRect();
        // The child's top edge, in this rectangle's space, goes to `top`.
        const float shift = top - (child->localPosition.y + own.max.y);
        if (shift != 0) rect->SetAnchoredPosition(rect->AnchoredPosition() + Vec2{0, shift});
        // With the top edge at 100, paddingTop 10, spacing 5 and rows 30 high, the rows start at
        // 90, 55 and 20.
        top -= own.Size().y + spacing;
    }
}

} // namespace tq
