/*
 * Plays blink and mouth states on two separate animators. Each random trigger makes its own draw,
 * while MouthStop plays without one. An unset animator is skipped, but the draw is still made.
 */
#include "flow/eye_random.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void EyeRandom::Describe(ClassBuilder<EyeRandom>& c) {
    TQ_FIELD(c, eyeanimator);
    TQ_FIELD(c, mouthanimator);
    TQ_OPERATION(c, EyeRandomTrigger);
    TQ_OPERATION(c, MouthRandomTrigger);
    TQ_OPERATION(c, MouthStop);
}

namespace {

// Always from the start on layer 0, also when the state is already playing.
void PlayFromStart(Animator* animator, std::string_view state) {
    if (animator) animator->Play(state, 0, 0);
}

} // namespace

void EyeRandom::EyeRandomTrigger() {
    // The comparison is strict: a draw of 70 plays nothing, 71 does.
    if (World().random.Range(0, 100) > kPlayAbove) PlayFromStart(eyeanimator.Get(), "EyeBlink");
}

void EyeRandom::MouthRandomTrigger() {
    if (World().random.Range(0, 100) > kPlayAbove) PlayFromStart(mouthanimator.Get(), "Mouth_Talk");
}

void EyeRandom::MouthStop() { PlayFromStart(mouthanimator.Get(), "Mouth_Stop"); }

} // namespace tq
