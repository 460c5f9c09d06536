#pragma once

#include "platform/physics/capsule_queries.h"

namespace tq {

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
