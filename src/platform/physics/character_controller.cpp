/*
 * Lists a capsule mover's settings for the class builder, passes its moves on to the physics world
 * and describes its volume as a capsule.
 */
#include "platform/physics/character_controller.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/physics_world.h"

namespace tq {

void CharacterController::Describe(ClassBuilder<CharacterController>& c) {
    TQ_FIELD(c, slopeLimit);
    TQ_FIELD(c, stepOffset);
    TQ_FIELD(c, skinWidth);
    TQ_FIELD(c, height);
    TQ_FIELD(c, radius);
}

int CharacterController::Move(Vec3 displacement) {
    // Outside a scene the fields set by the last move stay as they were.
    if (!InScene()) return CollisionFlags::None;
    return World().Physics().Move(*this, displacement);
}

ColliderShape CharacterController::Shape() const {
    // `direction` keeps its default of 1, the y axis, so the capsule stands upright.
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius;
    shape.height = height;
    return shape;
}

} // namespace tq
