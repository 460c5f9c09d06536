#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "score_record.h"

namespace tq {

struct RecordLimits {
    std::size_t maxMemberChars = 100;
};

// Reads a save request body; throws RequestError (400) naming the first problem found.
ScoreRecord ParseScoreRecord(std::string_view body, const RecordLimits& limits);

// A total the game can reach lies in 0..maxScore; throws RequestError (422) for any other.
void CheckScoreRange(std::int32_t score, std::int32_t maxScore);

} // namespace tq
