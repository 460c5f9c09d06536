/*
 * Lets a picture follow the pointer and, on release, passes its score to the game component of
 * each target under the pointer. Start must have stored the anchored position first, because
 * OnDropping sends the picture back to it.
 */
#include "minigames/dragable_button.h"

#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game5_linker.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void DragableButton::Describe(ClassBuilder<DragableButton>& c) {
    TQ_FIELD(c, initialPos);
    TQ_FIELD(c, targetToDrop);
    TQ_FIELD(c, score);
    TQ_OPERATION(c, OnDragging);
    TQ_OPERATION(c, OnDropping);
}

void DragableButton::Start() {
    if (auto* rect = Object().GetComponent<RectLayout>()) {
        Vec2 anchored = rect->AnchoredPosition();
        initialPos = {anchored.x, anchored.y, 0};
    }
}

void DragableButton::OnDragging() {
    Vec2 pointer = World().input.PointerPosition();
    GetTransform().SetPosition({pointer.x, pointer.y + kDragOffsetY, 0});
}

void DragableButton::OnDropping() {
    const Vec2 pointer = World().input.PointerPosition();
    for (const auto& target : targetToDrop) {
        // The pointer decides the hit, not the picture, which is drawn offset from it. The loop
        // runs on after a hit, so overlapping targets each get the drop.
        if (!target || !target->ContainsScreenPoint(pointer)) continue;
        if (auto* mouth = target->Object().GetComponent<Game1Event>()) {
            mouth->DropToMouth(score);
            Object().SetActive(false);
        }
        // A tooth hides the food itself when the drop is right.
        if (auto* tooth = target->Object().GetComponent<Game2Event>()) tooth->DropToTooth(score, &Object());
        if (auto* shadow = target->Object().GetComponent<Game5Linker>()) shadow->AssignPic(score, &Object());
    }
    // This also runs for a picture just hidden, so it is back home if shown again.
    if (auto* rect = Object().GetComponent<RectLayout>()) rect->SetAnchoredPosition({initialPos.x, initialPos.y});
}

} // namespace tq
