#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/vector_math.h"

namespace tq {

// Flies its object along a direction of its own frame, without collisions (projectiles).
class MoveObject final : public Behaviour {
    TQ_CLASS(MoveObject, Behaviour)
public:
    float speed = 20;
    Vec3 relativeDirection{0, 0, 1};

    void Update() override;
};

} // namespace tq
