/*
 * Works out what a batch of saves adds to each score and which tie each save gets, counting only
 * saves whose outcome is Stored, so MarkRepeatedTokens must run before the rest.
 */
#include "save_batch.h"

#include <set>
#include <string>

namespace tq {

void MarkRepeatedTokens(std::vector<PendingSave>& batch) {
    std::set<std::string> seen;
    for (auto& save : batch) {
        // A save with another outcome leaves its token unclaimed, so a later one with that token
        // can still be stored.
        if (save.outcome == SaveOutcome::Stored && !seen.insert(save.record.token).second) {
            save.outcome = SaveOutcome::Duplicate;
        }
    }
}

std::map<std::int32_t, std::int64_t> NewPerScore(const std::vector<PendingSave>& batch) {
    std::map<std::int32_t, std::int64_t> counts;
    for (const auto& save : batch) {
        if (save.outcome == SaveOutcome::Stored) ++counts[save.record.record.score];
    }
    return counts;
}

std::map<std::int32_t, std::int64_t> VisiblePerScore(const std::vector<PendingSave>& batch) {
    std::map<std::int32_t, std::int64_t> counts;
    for (const auto& save : batch) {
        if (save.outcome == SaveOutcome::Stored && !save.record.hidden) ++counts[save.record.record.score];
    }
    return counts;
}

std::vector<std::int64_t> AssignTies(const std::vector<PendingSave>& batch,
                                     std::map<std::int32_t, std::int64_t> firstTie) {
    std::vector<std::int64_t> ties;
    ties.reserve(batch.size());
    for (const auto& save : batch) {
        // firstTie is a copy and counts up here: scores 50, 70, 50 with first ties 4 for 50 and 0
        // for 70 get 4, 0 and 5.
        ties.push_back(save.outcome == SaveOutcome::Stored ? firstTie[save.record.record.score]++ : -1);
    }
    return ties;
}

} // namespace tq
