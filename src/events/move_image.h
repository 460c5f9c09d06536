#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/vector_math.h"

namespace tq {

// Slides a UI element's anchored position and resizes its rectangle toward set values
// at constant speeds (units per second of scaled time).
class MoveImage final : public Behaviour {
    TQ_CLASS(MoveImage, Behaviour)
public:
    bool onMoving = false;
    bool onScaling = false;
    Vec3 destinationPosition{0, 0, 0};
    Vec2 size{100, 100};
    float speed = 5;
    float scalingSpeed = 5;

    void Update() override;

private:
    bool reportedNoLayout = false;
};

} // namespace tq
