#include "platform/core/vector_math.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

} // namespace

Quat IdentityQuat() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat EulerToQuat(Vec3 degrees) {
    // Applied Z first, then X, then Y: the composite is Y * X * Z.
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vec3 QuatToEuler(Quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. For R = Ry Rx Rz, row 1 col 2 is -sin(x).
    float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quat LookRotation(Vec3 direction, Vec3 up) {
    if (IsZero(direction)) return IdentityQuat();
    Vec3 z = glm::normalize(direction);
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < kZeroSquaredLength) {
        // Looking along the up axis: any right vector will do; keep it stable.
        x = glm::cross(kForward, z);
        if (glm::dot(x, x) < kZeroSquaredLength) x = kRight;
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat Slerp(Quat from, Quat to, float t) { return glm::normalize(glm::slerp(from, to, Clamp01(t))); }

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 delta = target - current;
    float dist = glm::length(delta);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDelta;
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Aim at the target itself unless the speed limit moves the goal: current - change
    // may round away from the target.
    float goal = target;
    if (std::abs(change) > maxChange) {
        change = std::clamp(change, -maxChange, maxChange);
        goal = current - change;
    }
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace tq
