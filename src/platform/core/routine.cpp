#include "platform/core/routine.h"

#include <cstdio>
#include <exception>

#include "platform/core/routine_scheduler.h"

namespace tq {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code reports failures through the log, never by throwing; a throw is a bug.
    std::fputs("toothquest: exception escaped a routine\n", stderr);
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* state = h.promise().state;
    if (!state || !state->time) return;
    const TimeState& now = *state->time;
    state->wait = kind;
    state->until = std::move(until);
    state->resumeAt = kind == WaitKind::UnscaledSeconds ? now.unscaledTime + seconds : now.time + seconds;
    state->suspendedFrame = now.frameCount;
    state->suspendedStep = now.physicsStepCount;
}

} // namespace tq
