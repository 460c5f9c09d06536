#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// Stage game 8. Its score block is class-wide so it outlives the stage's scene.
class Game8Event final : public Behaviour {
    TQ_CLASS(Game8Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartPress = 0;
    static inline int32_t press = kStartPress;

    void ResetScore() { press = kStartPress; }
};

} // namespace tq
