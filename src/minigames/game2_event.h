#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 2. Its score block is class-wide so it outlives the stage's scene.
class Game2Event final : public Behaviour {
    TQ_CLASS(Game2Event, Behaviour)
public:
    static inline int32_t score = 200;
    static inline int32_t food = 20;

    int32_t GetScore() const { return score; }
    void ResetScore() {
        score = 200;
        food = 20;
    }
};

} // namespace tq
