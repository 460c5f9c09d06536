#pragma once

#include "platform/physics/capsule_queries.h"

namespace tq {

// The vector helpers the mover's inner loops call many times a move, inline here so
// that they cost no call; each gives exactly what its namesake in vector_math gives.
inline float MoverLength(Vec3 v) { return glm::length(v); }
inline float MoverDistance(Vec3 a, Vec3 b) { return glm::length(a - b); }
inline bool MoverIsZero(Vec3 v) { return glm::dot(v, v) < kZeroSquaredLength; }
inline Vec3 MoverNormalize(Vec3 v) {
    float length = glm::length(v);
    return length > kNormalizeEpsilon ? v / length : Vec3(0);
}

// The box around a capsule moving by `motion`, grown by `margin`; solids whose bounds
// miss it cannot be met.
struct SweptBox {
    Vec3 low{0}, high{0};
    SweptBox(const UprightCapsule& capsule, Vec3 motion, float margin = 0) {
        Vec3 reach(capsule.radius + margin, capsule.half + capsule.radius + margin, capsule.radius + margin);
        low = glm::min(capsule.center, capsule.center + motion) - reach;
        high = glm::max(capsule.center, capsule.center + motion) + reach;
    }
    bool Meets(const MoverSolid& solid) const {
        return low.x <= solid.high.x && high.x >= solid.low.x && low.y <= solid.high.y && high.y >= solid.low.y &&
               low.z <= solid.high.z && high.z >= solid.low.z;
    }
};

} // namespace tq
