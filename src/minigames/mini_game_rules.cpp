/*
 * Gives the stage games their helpers for formatting clocks and scores, playing sounds and
 * effects, and firing a result chain. The helpers keep no state of their own, and a null label,
 * clip, template, figure or activator is skipped quietly.
 */
#include "minigames/mini_game_rules.h"

#include <cstdlib>

#include "events/event_activator.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_player.h"
#include "platform/engine/runtime.h"
#include "platform/ui/text_label.h"

namespace tq {

namespace {

std::string TwoDigits(int32_t value) {
    // Widening to 64 bits first matters for the lowest int32_t, whose absolute value does not fit
    // in 32 bits.
    std::string digits = std::to_string(std::abs(static_cast<int64_t>(value)));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

} // namespace

// 125 seconds gives 125 / 60 = 2 and 125 % 60 = 5, shown as "02:05"; from 6000 seconds on the
// minutes take three digits.
std::string ClockText(int32_t seconds) { return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60); }

void ShowNumber(TextLabel* label, int32_t value) {
    if (label) label->text = std::to_string(value);
}

void PlayGameSound(Behaviour& game, const std::shared_ptr<SoundClip>& clip) {
    if (!clip) return;
    if (auto* player = game.Object().GetComponent<SoundPlayer>()) player->PlayOneShot(clip);
    else game.LogLine("No sound player on '" + game.Object().name + "'");
}

void ShowFeedbackEffect(Behaviour& game, const std::shared_ptr<ObjectTemplate>& effect, SceneObject* parent) {
    if (!effect) return;
    Runtime& world = game.World();
    SceneObject* made = world.InstantiateKeepingPlacement(*effect, parent ? &parent->transform : nullptr);
    if (made) world.Destroy(*made, kFeedbackEffectSeconds);
}

void FireResult(EventActivator* goodScoreEvent, EventActivator* badScoreEvent, int32_t score, int32_t passMark) {
    // A score equal to the mark counts as good, and a null activator does not send the result to
    // the other one.
    if (goodScoreEvent && score >= passMark) goodScoreEvent->ActivateEvent();
    if (badScoreEvent && score < passMark) badScoreEvent->ActivateEvent();
}

void SetFigureTrigger(SceneObject* figure, std::string_view trigger) {
    if (!figure) return;
    if (auto* animator = figure->GetComponent<Animator>()) animator->SetTrigger(std::string(trigger));
}

} // namespace tq
