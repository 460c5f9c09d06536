#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// The quit button.
class exitapp final : public Behaviour {
    TQ_CLASS(exitapp, Behaviour)
public:
    void QuitGame();
};

} // namespace tq
