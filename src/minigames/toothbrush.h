#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

namespace tq {

class Game7Event;

// On the hit area of one worm slot: a stroke counts when the held brush leaves the area
// after having been inside it held.
class Toothbrush final : public Behaviour {
    TQ_CLASS(Toothbrush, Behaviour)
public:
    int32_t id = 0;
    Link<Game7Event> mainEv;

    void Update() override;

private:
    bool enter = false;
};

} // namespace tq
