#pragma once

#include <string_view>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

class PhysicsWorldImpl;

// Makes the colliders of its object one body. A dynamic body falls and tumbles and
// writes its placement back to the transform after each physics step; a kinematic one
// follows its transform and pushes dynamic bodies out of its way.
class RigidBody final : public Component {
    TQ_CLASS(RigidBody, Component)
public:
    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;
    Vec3 velocity{0};        // units per second; read back after each step, writes take effect at the next
    Vec3 angularVelocity{0}; // radians per second, world axes

    // A force (mass times units per second squared) applied through the next physics step.
    void AddForce(Vec3 force) { pendingForce += force; }
    // Changes the velocity at once by impulse / mass.
    void AddImpulse(Vec3 impulse);

protected:
    void OnEnterScene() override;
    void OnLeaveScene() override;

private:
    friend class PhysicsWorldImpl;
    Vec3 pendingForce{0};
};

} // namespace tq
