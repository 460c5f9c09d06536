#pragma once

#include <cstddef>
#include <string_view>

#include "score_record.h"

namespace tq {

struct RecordLimits {
  std::size_t maxMemberChars = 100;
};

// Reads a save request body; throws RequestError (400) naming the first problem found.
ScoreRecord ParseScoreRecord(std::string_view body, const RecordLimits& limits);

}  // namespace tq
