#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// Removes its object `duration` scaled seconds after it starts (effects, hit marks).
class DestroyObject final : public Behaviour {
    TQ_CLASS(DestroyObject, Behaviour)
public:
    float duration = 1.5f;

    void Start() override;
};

} // namespace tq
