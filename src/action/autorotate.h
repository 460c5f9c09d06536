#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/vector_math.h"

namespace tq {

// Spins its object about its own axes at `rotationSpeed` degrees per second.
class Autorotate final : public Behaviour {
    TQ_CLASS(Autorotate, Behaviour)
public:
    Vec3 rotationSpeed{0};
    bool localSpace = false;

    void Update() override;
};

} // namespace tq
