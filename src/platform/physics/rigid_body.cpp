/*
 * Keeps a body joined to its world's physics while it is in the scene and turns impulses into
 * velocity.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/physics_world.h"

namespace tq {

void RigidBody::Describe(ClassBuilder<RigidBody>& c) {
    TQ_FIELD(c, mass);
    TQ_FIELD(c, isKinematic);
    TQ_FIELD(c, useGravity);
    TQ_FIELD(c, freezeRotation);
    TQ_FIELD(c, velocity);
    TQ_FIELD(c, angularVelocity);
}

void RigidBody::AddImpulse(Vec3 impulse) {
    // Zero or negative mass ignores the impulse; mass 2 and impulse 6 add 3.
    if (mass > 0) velocity += impulse / mass;
}

void RigidBody::OnEnterScene() { World().Physics().Join(*this); }

void RigidBody::OnLeaveScene() { World().Physics().Leave(*this); }

} // namespace tq
