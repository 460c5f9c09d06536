#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 8. Its score block is class-wide so it outlives the stage's scene.
class Game8Event final : public Behaviour {
    TQ_CLASS(Game8Event, Behaviour)
public:
    static inline int32_t press = 0;

    void ResetScore() {
        press = 0;
    }
};

} // namespace tq
