#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 6. Its score block is class-wide so it outlives the stage's scene.
class Game6Event final : public Behaviour {
    TQ_CLASS(Game6Event, Behaviour)
public:
    static inline bool ready = false;
    static inline int32_t score = 100;

    int32_t GetScore() const { return score; }
    void ResetScore() {
        ready = false;
        score = 100;
    }
};

} // namespace tq
