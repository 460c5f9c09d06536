#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// A pickup that gives the player back some health and is used up.
class HealingItem final : public Behaviour {
    TQ_CLASS(HealingItem, Behaviour)
public:
    int amount = 20;

    void OnTriggerEnter(Collider& other) override;

private:
    bool used = false; // a second touch before the end-of-frame removal heals nothing
};

} // namespace tq
