#include "minigames/dragable_button.h"

#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game5_linker.h"
#include "platform/audio/sound_player.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void DragableButton::Describe(ClassBuilder<DragableButton>& c) {
    TQ_FIELD(c, initialPos);
    TQ_FIELD(c, targetToDrop);
    TQ_FIELD(c, score);
    TQ_FIELD(c, returnSound);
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
    StopAllRoutines(); // caught again while sliding home
    Vec2 pointer = World().input.PointerPosition();
    GetTransform().SetPosition({pointer.x, pointer.y + kDragOffsetY, 0});
}

void DragableButton::OnDropping() {
    const Vec2 pointer = World().input.PointerPosition();
    bool taken = false;
    for (const auto& target : targetToDrop) {
        if (!target || !target->ContainsScreenPoint(pointer)) continue;
        if (auto* mouth = target->Object().GetComponent<Game1Event>()) {
            mouth->DropToMouth(score);
            Object().SetActive(false);
            taken = true;
        }
        // A tooth hides the food itself when the drop is right.
        if (auto* tooth = target->Object().GetComponent<Game2Event>()) tooth->DropToTooth(score, &Object());
        if (auto* shadow = target->Object().GetComponent<Game5Linker>()) shadow->AssignPic(score, &Object());
    }
    auto* rect = Object().GetComponent<RectLayout>();
    if (!rect) return;
    const Vec2 home{initialPos.x, initialPos.y};
    if (taken || !returnSound || !Object().ActiveInHierarchy()) {
        rect->SetAnchoredPosition(home);
        return;
    }
    // Missed: the food glides home with a soft sound, so the child sees where it went.
    if (auto* player = Object().GetComponent<SoundPlayer>()) player->PlayOneShot(returnSound);
    StartRoutine(SlideBack(rect->AnchoredPosition(), home));
}

Routine DragableButton::SlideBack(Vec2 from, Vec2 to) {
    auto* rect = Object().GetComponent<RectLayout>();
    for (float t = 0; rect && t < kSlideBackSeconds; t += Time().deltaTime) {
        const float k = t / kSlideBackSeconds;
        rect->SetAnchoredPosition(from + (to - from) * (k * (2 - k)));
        co_await NextFrame();
    }
    if (rect) rect->SetAnchoredPosition(to);
}

} // namespace tq
