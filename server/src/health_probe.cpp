/*
 * Check answers from the cached result or queues the asker and starts a single write, whose
 * completion in Finished refreshes the cache and releases the queue.
 */
#include "health_probe.h"

namespace tq {

HealthProbe::HealthProbe(ScoreStore& target, Clock::duration cacheTime, std::function<void(const std::string&)> failed)
    : store(target), cacheFor(cacheTime), onFailure(std::move(failed)) {}

void HealthProbe::Check(Answer answer) {
    std::unique_lock lock(mutex);
    if (known && Clock::now() - checkedAt < cacheFor) {
        const std::string failure = lastFailure;
        lock.unlock();
        return answer(failure);
    }
    waiting.push_back(std::move(answer));
    if (probing) return;
    probing = true;
    // Unlocked first: Finished takes this mutex, so a callback run inside ProbeWrite would
    // deadlock.
    lock.unlock();
    store.ProbeWrite([this](const std::string& failure) { Finished(failure); });
}

void HealthProbe::Finished(const std::string& failure) {
    std::vector<Answer> answers;
    {
        std::lock_guard lock(mutex);
        known = true;
        probing = false;
        checkedAt = Clock::now();
        lastFailure = failure;
        // Swapped out so that answers run unlocked and may call Check again.
        answers.swap(waiting);
    }
    if (!failure.empty()) onFailure(failure);
    for (auto& answer : answers) answer(failure);
}

} // namespace tq
