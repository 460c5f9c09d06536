/*
 * Turns Save's callback into a blocking call through a promise; the store's writer thread, which
 * runs that callback, must not call it.
 */
#include "score_store.h"

#include <future>

namespace tq {

SaveOutcome ScoreStore::SaveNow(StoredRecord record) {
    std::promise<std::pair<SaveOutcome, std::string>> result;
    auto future = result.get_future();
    Save(std::move(record), [&result](SaveOutcome outcome, const std::string& failure) {
        result.set_value({outcome, failure});
    });
    const auto [outcome, failure] = future.get();
    if (outcome == SaveOutcome::Failed) throw StoreError(failure);
    return outcome;
}

} // namespace tq
