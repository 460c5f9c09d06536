#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// The exit button exists only on touch devices: it hides its own object otherwise.
class CheckisButtonExit final : public Behaviour {
    TQ_CLASS(CheckisButtonExit, Behaviour)
public:
    void Start() override;
};

} // namespace tq
