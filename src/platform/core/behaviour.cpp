#include "platform/core/behaviour.h"

#include "platform/core/class_builder.h"

#include "platform/engine/runtime.h"

namespace tq {

void Behaviour::OnTriggerEnter(Collider&) {}
void Behaviour::OnCollisionEnter(const Collision&) {}
void Behaviour::OnMoverHit(const MoverHit&) {}

void Behaviour::Describe(ClassBuilder<Behaviour>& c) { TQ_PROPERTY(c, enabled, Enabled, SetEnabled); }

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!awoken || !objectActive) return;
    if (enabled) OnEnable();
    else OnDisable();
}

bool Behaviour::IsActiveAndEnabled() const { return enabled && Object().ActiveInHierarchy(); }

RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!Object().ActiveInHierarchy()) {
        World().log.Write("Routine not started: object '" + Object().name + "' is inactive");
        return 0;
    }
    return World().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { World().Routines().Stop(id); }

void Behaviour::StopAllRoutines() { World().Routines().StopOwnedBy(*this); }

const TimeState& Behaviour::Time() const { return World().Time(); }

void Behaviour::LogLine(std::string line) const { World().log.Write(std::move(line)); }

RandomSource& Behaviour::Random() const { return World().random; }

PhysicsWorld& Behaviour::Physics() const { return World().Physics(); }

} // namespace tq
