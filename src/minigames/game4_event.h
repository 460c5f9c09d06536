#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 4. Its score block is class-wide so it outlives the stage's scene.
class Game4Event final : public Behaviour {
    TQ_CLASS(Game4Event, Behaviour)
public:
    static inline int32_t score = 0;

    int32_t GetScore() const { return score; }
    void ResetScore() {
        score = 0;
    }
};

} // namespace tq
