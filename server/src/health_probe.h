#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "score_store.h"

namespace tq {

// Whether the store can be written now: a real write through its writer, at most once per
// cacheFor however often it is asked; askers during a probe share its answer.
class HealthProbe {
public:
    using Clock = std::chrono::steady_clock;
    // Empty failure: healthy.
    using Answer = std::function<void(const std::string& failure)>;

    // onFailure hears each failed probe once, however many askers shared it.
    HealthProbe(ScoreStore& store, Clock::duration cacheFor, std::function<void(const std::string&)> onFailure);

    void Check(Answer answer);

private:
    void Finished(const std::string& failure);

    ScoreStore& store;
    const Clock::duration cacheFor;
    const std::function<void(const std::string&)> onFailure;
    std::mutex mutex;
    bool known = false;
    bool probing = false;
    Clock::time_point checkedAt;
    std::string lastFailure;
    std::vector<Answer> waiting;
};

} // namespace tq
