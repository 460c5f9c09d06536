/*
 * Keeps yaw in x, pitch in y and a distance, and rebuilds the camera's pose from them in
 * LateUpdate. Without a target, or while frozen, the camera stays where it is.
 */
#include "action/orbit_camera.h"

#include <algorithm>
#include <cmath>

#include "events/event_activator.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/physics_world.h"

namespace tq {

void OrbitCamera::Describe(ClassBuilder<OrbitCamera>& c) {
    TQ_FIELD(c, target);
    TQ_FIELD(c, distance);
    TQ_FIELD(c, xSpeed);
    TQ_FIELD(c, ySpeed);
    TQ_FIELD(c, yMinLimit);
    TQ_FIELD(c, yMaxLimit);
    TQ_FIELD(c, distanceMin);
    TQ_FIELD(c, distanceMax);
    TQ_FIELD(c, freeze);
    TQ_OPERATION(c, SetNewTarget);
    TQ_OPERATION(c, FreezeCamera);
    TQ_OPERATION(c, UnFreezeCamera);
}

void OrbitCamera::Start() {
    // Yaw carries on from the camera's placed angle, while pitch starts at a fixed 30 degrees.
    x = GetTransform().EulerAngles().y;
    y = 30;
}

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    // Takes off one full turn at most: 370 becomes 10 before clamping.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, std::min(min, max), std::max(min, max));
}

void OrbitCamera::LateUpdate() {
    if (!target || freeze) return;
    InputState& input = World().input;
    if (input.GetButton("Fire2") && !EventActivator::globalFreeze) {
        x += input.GetAxis("Mouse X") * xSpeed * distance * 0.02f;
        y -= input.GetAxis("Mouse Y") * ySpeed * 0.02f;
        // Keep the yaw small so a long turn never loses precision.
        if (std::isfinite(x)) x = std::fmod(x, 360.0f);
        else x = 0;
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    Quat rotation = EulerToQuat(Vec3(y, x, 0));
    // Zoom works without the button held; ordering the limits keeps the clamp valid if they are
    // swapped.
    distance = std::clamp(distance - input.GetAxis("Mouse ScrollWheel") * 5, std::min(distanceMin, distanceMax),
                          std::max(distanceMin, distanceMax));
    Vec3 targetPosition = target->transform.Position();
    Transform& own = GetTransform();
    own.SetRotation(rotation);
    own.SetPosition(targetPosition + Rotate(rotation, Vec3(0, 0, -distance)));

    // The camera goes 0.28 in front of the wall: a hit 3 away from the target puts it at 2.72. The
    // stored distance is unchanged, so it moves back out once the view is clear.
    if (auto hit = Physics().Linecast(targetPosition, own.Position()); hit && hit->object && hit->object->tag == "Wall")
        own.SetPosition(targetPosition - Rotate(rotation, kForward) * (Distance(targetPosition, hit->point) - 0.28f));
}

} // namespace tq
