#pragma once

// The runtime's math conventions, written once: +Y up, +Z forward, +X right; Euler
// angles in degrees applied Z, then X, then Y. Game code calls these helpers.

#include <limits>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tq {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

inline constexpr float kZeroSquaredLength = 9.9999994e-11f;
inline constexpr float kNormalizeEpsilon = 1e-5f;

Quat IdentityQuat();
Quat EulerToQuat(Vec3 degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 QuatToEuler(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward is `direction` and whose up leans toward `up`.
Quat LookRotation(Vec3 direction, Vec3 up = kUp);
// Spherical interpolation; the factor is clamped to [0, 1].
Quat Slerp(Quat from, Quat to, float t);
Vec3 Rotate(Quat q, Vec3 v);

// Inline: the mover's inner loops call these many times a move.
inline bool IsZero(Vec3 v) { return glm::dot(v, v) < kZeroSquaredLength; }
inline Vec3 Normalize(Vec3 v) {
    float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec3(0);
}
inline float Length(Vec3 v) { return glm::length(v); }
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float Lerp(float a, float b, float t);
float Clamp01(float v);

// Critically damped smoothing toward `target`; `velocity` carries state between calls.
// It never passes the target: a step that would lands on it exactly with velocity 0.
// Without a speed limit the change is not clamped (the score count-ups rely on that).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// Rounds to the nearest integer, ties to even.
int RoundToInt(float v);

} // namespace tq
