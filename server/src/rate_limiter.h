#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tq {

// A token bucket per client address: burst attempts at once, then perSecond on average.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond 0 turns the limit off.
    RateLimiter(double perSecond, double burst);

    // 0 when this attempt may go ahead (and is counted); otherwise the seconds until one may.
    double Take(const std::string& client, Clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };

    double Refilled(const Bucket& bucket, Clock::time_point now) const;

    const double perSecond;
    const double burst;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    std::size_t nextSweep;
};

} // namespace tq
