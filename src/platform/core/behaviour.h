#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace tq {

class Collider;
struct Collision;
struct MoverHit;
class Log;
class PhysicsWorld;
class RandomSource;
class Runtime;
struct TimeState;

// Base of all game logic. The runtime calls the lifecycle points below; overrides must
// stay public so the reflection table can tell which points a class uses.
//
// Frame order: input and HTTP transfers; start for new behaviours; UI events (presses,
// drags, typing, bound operations); physics steps (each: FixedUpdate, routines waiting
// for a physics step, simulation, trigger and collision callbacks); start for behaviours
// created meanwhile; Update; routines due this frame; LateUpdate (animators among them);
// render and OnGui; end of frame (queued destroys, then a requested scene load).
class Behaviour : public Component {
    TQ_CLASS(Behaviour, Component)
public:
    bool Enabled() const { return enabled; }
    // Calls OnEnable or OnDisable when a live behaviour changes state.
    void SetEnabled(bool value);

    virtual void Awake() {}       // on creation (when first active)
    virtual void Start() {}       // before its first frame
    virtual void Update() {}      // each frame
    virtual void LateUpdate() {}  // after each frame
    virtual void FixedUpdate() {} // each physics step
    virtual void OnGui() {}       // GUI pass
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnCollisionEnter(const Collision& collision);
    virtual void OnMoverHit(const MoverHit& hit);
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    bool IsActiveAndEnabled() const;

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Conveniences for game code.
    const TimeState& Time() const;
    void LogLine(std::string line) const;
    RandomSource& Random() const;
    template <class R = Runtime>
    PhysicsWorld& Physics() const {
        return World<R>().Physics();
    }

private:
    friend class Runtime;
    friend class RoutineScheduler;
    friend class SceneLoader;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool queuedToStart = false; // in the runtime's start queue
    // The object's active-in-hierarchy, kept here so the frame loop reads one object.
    bool objectActive = false;
    // Slot of the first of this behaviour's routines; the scheduler links the rest.
    uint32_t firstRoutine = UINT32_MAX;
};

} // namespace tq
