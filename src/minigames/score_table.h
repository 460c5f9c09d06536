#pragma once

#include <cstdint>

namespace tq {

// Stage 8 has no score of its own and always counts as this much.
inline constexpr int32_t kGame8FixedScore = 100;

// Sum of the stage scores, wrapping as 32-bit signed arithmetic does.
int32_t TotalScore();

} // namespace tq
