#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 5. Its score block is class-wide so it outlives the stage's scene.
class Game5Event final : public Behaviour {
    TQ_CLASS(Game5Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartScore = 0;
    static inline int32_t score = kStartScore;

    int32_t GetScore() const { return score; }
    void ResetScore() { score = kStartScore; }
};

} // namespace tq
