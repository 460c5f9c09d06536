#pragma once

#include <chrono>
#include <functional>

#include "support/test_world.h"

namespace tq::test {

// Steps frames until the condition holds, letting real time pass for loopback traffic
// (the frames themselves are fixed-length). False if the wall-clock limit ran out.
inline bool StepUntil(TestWorld& world, const std::function<bool()>& condition, double wallSeconds = 5) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        world.Step();
        world.runtime.http.WaitForActivity(5);
    }
    return true;
}

} // namespace tq::test
