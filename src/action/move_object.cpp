/*
 * Shifts its object every frame by speed times scaled frame time; relativeDirection is not
 * normalized, so its length scales the speed too.
 */
#include "action/move_object.h"

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/time_state.h"

namespace tq {

void MoveObject::Describe(ClassBuilder<MoveObject>& c) {
    TQ_FIELD(c, speed);
    TQ_FIELD(c, relativeDirection);
}

void MoveObject::Update() {
    Transform& own = GetTransform();
    own.SetPosition(own.Position() + Rotate(own.Rotation(), relativeDirection) * speed * Time().deltaTime);
}

} // namespace tq
