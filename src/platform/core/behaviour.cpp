/*
 * Implements the parts of Behaviour that need the scene host: switching it on and off, and passing
 * routines, time, log and random numbers on to the host. SetEnabled works with the awoken, started
 * and objectActive flags, which decide whether a change is announced at once or just stored.
 */
#include "platform/core/behaviour.h"

#include "platform/core/class_builder.h"

#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_host.h"
#include "platform/core/scene_object.h"

namespace tq {

void Behaviour::OnTriggerEnter(Collider&) {}
void Behaviour::OnCollisionEnter(const Collision&) {}
void Behaviour::OnMoverHit(const MoverHit&) {}

// A property rather than a plain field, so loading and copying go through SetEnabled.
void Behaviour::Describe(ClassBuilder<Behaviour>& c) { TQ_PROPERTY(c, enabled, Enabled, SetEnabled); }

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // Before Awake, or while the object is inactive, only the flag changes and no callback runs.
    if (!awoken || !objectActive) return;
    if (enabled && !started) Host().QueueStart(*this);
    if (enabled) OnEnable();
    else OnDisable();
}

bool Behaviour::IsActiveAndEnabled() const { return enabled && Object().ActiveInHierarchy(); }

RoutineId Behaviour::StartRoutine(Routine routine) {
    // Tests the object, not this behaviour: a disabled behaviour on an active object can still
    // start routines.
    if (!Object().ActiveInHierarchy()) {
        Host().log.Write("Routine not started: object '" + Object().name + "' is inactive");
        return 0;
    }
    return Host().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { Host().Routines().Stop(id); }

void Behaviour::StopAllRoutines() { Host().Routines().StopOwnedBy(*this); }

const TimeState& Behaviour::Time() const { return Host().Time(); }

void Behaviour::LogLine(std::string line) const { Host().log.Write(std::move(line)); }

RandomSource& Behaviour::Random() const { return Host().random; }

} // namespace tq
