/*
 * Scales the turning rates by the frame time into a small rotation, applied on the right so it
 * follows the object's own axes, and normalizes so rounding does not build up.
 */
#include "action/rotate_object.h"

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/time_state.h"

namespace tq {

void RotateObject::Describe(ClassBuilder<RotateObject>& c) {
    TQ_FIELD(c, rotateX);
    TQ_FIELD(c, rotateY);
    TQ_FIELD(c, rotateZ);
}

void RotateObject::Update() {
    Transform& own = GetTransform();
    Quat step = EulerToQuat(Vec3(rotateX, rotateY, rotateZ) * Time().deltaTime);
    own.SetRotation(glm::normalize(own.Rotation() * step));
}

} // namespace tq
