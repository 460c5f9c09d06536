#include "platform/core/routine_scheduler.h"

#include <algorithm>

namespace tq {

namespace {
// Sums of float frame times drift a little; a wait that is due to the microsecond is due.
constexpr double kDueTolerance = 1e-6;
} // namespace

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    auto state = std::make_unique<RoutineState>();
    state->handle = handle;
    state->owner = &owner;
    state->time = &time;
    state->id = nextId++;
    handle.promise().state = state.get();
    RoutineState& ref = *state;
    states.push_back(std::move(state));
    RoutineId id = ref.id;
    ++phaseDepth;
    Resume(ref);
    --phaseDepth;
    Compact();
    return id;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.handle.done() || state.cancelled) Cancel(state);
}

void RoutineScheduler::Cancel(RoutineState& state) {
    if (state.finished) return;
    if (state.running) {
        // It is on the stack right now; it is destroyed once it suspends.
        state.cancelled = true;
        return;
    }
    state.finished = true;
    state.handle.destroy();
    state.handle = {};
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& state : states)
        if (state->id == id) Cancel(*state);
    Compact();
}

void RoutineScheduler::StopOwnedBy(const Behaviour& owner) {
    for (auto& state : states)
        if (state->owner == &owner) Cancel(*state);
    Compact();
}

void RoutineScheduler::StopAll() {
    for (auto& state : states) Cancel(*state);
    Compact();
}

bool RoutineScheduler::IsDue(const RoutineState& state) const {
    if (state.finished || state.running || state.cancelled) return false;
    if (state.suspendedFrame >= time.frameCount) return false;
    switch (state.wait) {
    case WaitKind::ScaledSeconds: return time.time + kDueTolerance >= state.resumeAt;
    case WaitKind::UnscaledSeconds: return time.unscaledTime + kDueTolerance >= state.resumeAt;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: return !state.until || state.until();
    default: return false;
    }
}

void RoutineScheduler::ResumeFrameWaits() {
    ++phaseDepth;
    // Routines started during this phase suspended in this frame and are not due.
    size_t count = states.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& state = *states[i];
        if (IsDue(state)) Resume(state);
    }
    --phaseDepth;
    Compact();
}

void RoutineScheduler::ResumePhysicsWaits() {
    ++phaseDepth;
    size_t count = states.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& state = *states[i];
        if (state.finished || state.running || state.cancelled) continue;
        if (state.wait == WaitKind::NextPhysicsStep && state.suspendedStep < time.physicsStepCount) Resume(state);
    }
    --phaseDepth;
    Compact();
}

void RoutineScheduler::Compact() {
    // Only the outermost call may erase: inner calls run while a loop holds indices.
    if (phaseDepth > 0) return;
    std::erase_if(states, [](const std::unique_ptr<RoutineState>& s) { return s->finished; });
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(states.begin(), states.end(), [](const auto& s) { return !s->finished; }));
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(states.begin(), states.end(), [id](const auto& s) { return s->id == id && !s->finished; });
}

} // namespace tq
