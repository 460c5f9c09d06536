#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// Loads the active scene again `delay` scaled seconds after it starts.
class ReloadScene final : public Behaviour {
    TQ_CLASS(ReloadScene, Behaviour)
public:
    float delay = 5;

    void Start() override;
    Routine DelayLoad();
};

} // namespace tq
