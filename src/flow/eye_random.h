#pragma once

#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"

namespace tq {

// Random blinks and mouth movement for a character, called by name from animation
// events or event steps.
class EyeRandom final : public Behaviour {
    TQ_CLASS(EyeRandom, Behaviour)
public:
    Link<Animator> eyeanimator;
    Link<Animator> mouthanimator;

    void EyeRandomTrigger();
    void MouthRandomTrigger();
    void MouthStop();

    // Each trigger plays when a draw from [0, 100) is above this: 29 times in 100.
    static constexpr int kPlayAbove = 70;
};

} // namespace tq
