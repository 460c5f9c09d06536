/*
 * Turns its object a little each frame, scaled by the frame time so the speed does not depend on
 * the frame rate.
 */
#include "action/autorotate.h"

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/time_state.h"

namespace tq {

void Autorotate::Describe(ClassBuilder<Autorotate>& c) {
    TQ_FIELD(c, rotationSpeed);
    TQ_FIELD(c, localSpace);
}

void Autorotate::Update() {
    Quat step = EulerToQuat(rotationSpeed * Time().deltaTime);
    Transform& own = GetTransform();
    // Multiplying the step on the right turns about the object's own axes; normalizing stops
    // rounding errors from building up.
    if (localSpace) own.localRotation = glm::normalize(own.localRotation * step);
    else own.SetRotation(glm::normalize(own.Rotation() * step));
}

} // namespace tq
