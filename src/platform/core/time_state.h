#pragma once

#include <cstdint>

namespace tq {

// Frame time as behaviours read it. During a physics step deltaTime is the fixed step.
struct TimeState {
    float deltaTime = 0;         // scaled seconds of this frame
    float unscaledDeltaTime = 0; // real seconds of this frame
    float timeScale = 1;         // 0 pauses scaled waits and physics
    double time = 0;             // the game clock: scaled seconds since start
    double unscaledTime = 0;
    float fixedDeltaTime = 0.02f; // scaled seconds per physics step
    uint64_t frameCount = 0;
    uint64_t physicsStepCount = 0;
};

} // namespace tq
