#pragma once

// What the eight stage games share: how a score and a clock are shown, feedback
// effects and sounds, and the rule that picks the result chain at the end.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/link.h"

namespace tq {

class Behaviour;
class EventActivator;
class ObjectTemplate;
class SceneObject;
class SoundClip;
class TextLabel;

// Seconds as minutes and seconds, each at least two digits: 120 reads "02:00".
std::string ClockText(int32_t seconds);

void ShowNumber(TextLabel* label, int32_t value);

// A one-shot on the game's own sound player; nothing when the clip is unset.
void PlayGameSound(Behaviour& game, const std::shared_ptr<SoundClip>& clip);

// A right or wrong effect under the effect parent, keeping the template's own local
// placement, gone 1.2 s later. Nothing when the template is unset.
void ShowFeedbackEffect(Behaviour& game, const std::shared_ptr<ObjectTemplate>& effect, SceneObject* parent);
inline constexpr float kFeedbackEffectSeconds = 1.2f;

// Two independent tests: good at or above the pass mark, bad below it.
void FireResult(EventActivator* goodScoreEvent, EventActivator* badScoreEvent, int32_t score, int32_t passMark);

// Sets a trigger on the object's animation controller, if it has one.
void SetFigureTrigger(SceneObject* figure, std::string_view trigger);

} // namespace tq
