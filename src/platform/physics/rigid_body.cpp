#include "platform/physics/rigid_body.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace tq {

void RigidBody::Describe(ClassBuilder<RigidBody>& c) {
    c.Field("mass", &RigidBody::mass)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("freezeRotation", &RigidBody::freezeRotation)
        .Field("velocity", &RigidBody::velocity)
        .Field("angularVelocity", &RigidBody::angularVelocity);
}

void RigidBody::AddImpulse(Vec3 impulse) {
    if (mass > 0) velocity += impulse / mass;
}

void RigidBody::OnEnterScene() { World().Physics().Join(*this); }

void RigidBody::OnLeaveScene() { World().Physics().Leave(*this); }

} // namespace tq
