#include "platform/physics/character_controller.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace tq {

void CharacterController::Describe(ClassBuilder<CharacterController>& c) {
    c.Extends<Collider>()
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("height", &CharacterController::height)
        .Field("radius", &CharacterController::radius);
}

int CharacterController::Move(Vec3 displacement) {
    if (!InScene()) return CollisionFlags::None;
    return World().Physics().Move(*this, displacement);
}

ColliderShape CharacterController::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius;
    shape.height = height;
    return shape;
}

} // namespace tq
