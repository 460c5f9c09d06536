#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 7. Its score block is class-wide so it outlives the stage's scene.
class Game7Event final : public Behaviour {
    TQ_CLASS(Game7Event, Behaviour)
public:
    static inline bool press = false;
    static inline int32_t score = 0;

    int32_t GetScore() const { return score; }
    void ResetScore() {
        press = false;
        score = 0;
    }
};

} // namespace tq
