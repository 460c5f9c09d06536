#pragma once

#include <memory>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/time_state.h"

namespace tq {

class Behaviour;
class Log;

struct RoutineState {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    const TimeState* time = nullptr;
    RoutineId id = 0;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    uint64_t suspendedFrame = 0;
    uint64_t suspendedStep = 0;
    std::function<bool()> until;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

// Owns every running routine and resumes each when its wait is over.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& clock) : time(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Behaviour& owner, Routine routine);
    void Stop(RoutineId id);
    void StopOwnedBy(const Behaviour& owner);
    void StopAll();

    // The frame's routine phase: time waits that are due, next-frame waits, conditions.
    void ResumeFrameWaits();
    // After the physics-step behaviours of one step.
    void ResumePhysicsWaits();

    size_t Count() const;
    bool IsRunning(RoutineId id) const;

private:
    void Resume(RoutineState& state);
    void Cancel(RoutineState& state);
    bool IsDue(const RoutineState& state) const;
    void Compact();

    const TimeState& time;
    std::vector<std::unique_ptr<RoutineState>> states;
    RoutineId nextId = 1;
    int phaseDepth = 0;
};

} // namespace tq
