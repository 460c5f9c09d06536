/*
 * Registers the stain with its game, then detects strokes in Update and wears the stain down in
 * Stroke. The last stroke reports to the game through Clean and removes the object, by way of
 * Falling when there is an animator. Comparing useTool with the static Game8Event::press ties a
 * stroke to the tool being held.
 */
#include "minigames/toothbrush_game8.h"

#include "minigames/game8_event.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_player.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"

namespace tq {

void ToothbrushGame8::Describe(ClassBuilder<ToothbrushGame8>& c) {
    TQ_FIELD(c, mainEv);
    TQ_FIELD(c, hp);
    TQ_FIELD(c, useTool);
    TQ_FIELD(c, ParticalHolder);
    TQ_FIELD(c, LimeEffect);
    TQ_FIELD(c, FoamEffect);
    TQ_OPERATION(c, Falling);
}

void ToothbrushGame8::Start() {
    // The game's bar and its phase2 test both measure progress against this total.
    if (mainEv) mainEv->maxEnemy += 1;
    else LogLine("Stain '" + Object().name + "' has no game to count in");
}

void ToothbrushGame8::Update() {
    // Once the game has ended the tool still counts as held; it must wear nothing more.
    if (hp <= 0 || !mainEv || mainEv->Ended()) return;
    auto* rect = Object().GetComponent<RectLayout>();
    if (!rect) return;
    if (rect->ContainsScreenPoint(World().input.PointerPosition())) {
        if (Game8Event::press == useTool) enter = true;
        return;
    }
    if (!enter) return;
    // In with the tool and out again while still holding it: one stroke.
    if (Game8Event::press == useTool) Stroke();
    enter = false;
}

void ToothbrushGame8::Stroke() {
    hp -= 1;
    // Tool 1 gives foam, 2 lime, any other nothing. The conditional makes a temporary shared_ptr,
    // which the const reference keeps alive until the function returns.
    const std::shared_ptr<ObjectTemplate>& effect = useTool == 1 ? FoamEffect : useTool == 2 ? LimeEffect : nullptr;
    if (effect)
        World().Instantiate(*effect, GetTransform().Position(), IdentityQuat(),
                            ParticalHolder ? &ParticalHolder->transform : nullptr);
    auto* animator = Object().GetComponent<Animator>();
    if (animator) animator->Play("StainHurt");
    if (auto* player = Object().GetComponent<SoundPlayer>()) player->Play();
    if (hp > 0) return;
    // Update has already tested mainEv, and with hp used up it returns early from now on, so the
    // stain is not reported twice.
    mainEv->Clean();
    if (animator) StartRoutine(Falling());
    else World().Destroy(Object());
}

Routine ToothbrushGame8::Falling() {
    if (auto* animator = Object().GetComponent<Animator>()) animator->Play("StainFall");
    co_await Wait(kFallSeconds);
    World().Destroy(Object());
}

} // namespace tq
