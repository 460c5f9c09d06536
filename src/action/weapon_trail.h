#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// Shows the trail on its object exactly while the player at the root of its hierarchy
// is attacking.
class WeaponTrail final : public Behaviour {
    TQ_CLASS(WeaponTrail, Behaviour)
public:
    void Update() override;

private:
    bool reported = false;
};

} // namespace tq
