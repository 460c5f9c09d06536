#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// Turns its object about its own axes, degrees per second.
class RotateObject final : public Behaviour {
    TQ_CLASS(RotateObject, Behaviour)
public:
    float rotateX = 0;
    float rotateY = 5;
    float rotateZ = 0;

    void Update() override;
};

} // namespace tq
