#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "group_committer.h"

namespace tq {

// The parts of a group commit both stores share. A batch is stored in its order: records of
// one score get consecutive ties, the first right after the ties that score had already.

// Marks every save whose token came earlier in the batch as a duplicate.
void MarkRepeatedTokens(std::vector<PendingSave>& batch);

// Records the batch adds per score (duplicates left out), ascending by score.
std::map<std::int32_t, std::int64_t> NewPerScore(const std::vector<PendingSave>& batch);

// The same, counting only records that are not hidden: what the score tree gains.
std::map<std::int32_t, std::int64_t> VisiblePerScore(const std::vector<PendingSave>& batch);

// The tie of each save in batch order (duplicates get -1), given the first free tie per score.
std::vector<std::int64_t> AssignTies(const std::vector<PendingSave>& batch,
                                     std::map<std::int32_t, std::int64_t> firstTie);

} // namespace tq
