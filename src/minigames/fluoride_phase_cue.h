#pragma once

#include "platform/core/behaviour.h"

namespace tq {

class EventActivator;
class Game8Event;

// Starts a chain once, when the last stain is gone and the fluoride phase begins, so the
// scene can show the child what to do next.
class FluoridePhaseCue final : public Behaviour {
    TQ_CLASS(FluoridePhaseCue, Behaviour)
public:
    Link<Game8Event> mainEv;
    Link<EventActivator> phaseEvent;

    void Update() override;

private:
    bool fired = false;
};

} // namespace tq
