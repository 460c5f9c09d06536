#pragma once

#include "platform/core/component.h"
#include "platform/core/class_info.h"
#include "platform/core/vector_math.h"

namespace tq {

// A collision volume on a scene object. The physics world fills in the rest later;
// behaviours receive colliders in their trigger and collision callbacks.
class Collider : public Component {
    TQ_CLASS(Collider, Component)
public:
    bool isTrigger = false;
};

struct Collision {
    Collider* collider = nullptr;  // the other object's collider
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 relativeVelocity{0};
};

// What the capsule character mover touched during a move.
struct MoverHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 moveDirection{0};
    float moveLength = 0;
};

} // namespace tq
