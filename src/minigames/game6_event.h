#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 6. Its score block is class-wide so it outlives the stage's scene.
class Game6Event final : public Behaviour {
    TQ_CLASS(Game6Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr bool kStartReady = false;
    static constexpr int32_t kStartScore = 100; // starts full and loses points
    static inline bool ready = kStartReady;
    static inline int32_t score = kStartScore;

    int32_t GetScore() const { return score; }
    void ResetScore() {
        ready = kStartReady;
        score = kStartScore;
    }
};

} // namespace tq
