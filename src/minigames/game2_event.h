#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 2. Its score block is class-wide so it outlives the stage's scene.
class Game2Event final : public Behaviour {
    TQ_CLASS(Game2Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartScore = 200; // starts full and loses points
    static constexpr int32_t kStartFood = 20;   // pieces still to place
    static inline int32_t score = kStartScore;
    static inline int32_t food = kStartFood;

    int32_t GetScore() const { return score; }
    void ResetScore() {
        score = kStartScore;
        food = kStartFood;
    }
};

} // namespace tq
