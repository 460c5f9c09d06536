#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

namespace tq {

class Game8Event;

// A tooth of the fluoride phase: while the fluoride is held over it, the game fades it.
class Fluoride final : public Behaviour {
    TQ_CLASS(Fluoride, Behaviour)
public:
    Link<Game8Event> mainEv;
    int32_t toothId = 0;

    void Start() override;
    void Update() override;

    void DoneFluoride();
    bool Done() const { return done; }

private:
    bool enter = false;
    bool done = false;
};

} // namespace tq
