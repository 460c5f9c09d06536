#include "rate_limiter.h"

#include <algorithm>

namespace tq {
namespace {

constexpr std::size_t kFirstSweep = 10000;
// Past this many clients at once the table is dropped rather than grown: a flood of addresses
// must not take the memory, and forgetting only lets them start with a full bucket again.
constexpr std::size_t kMaxClients = 200000;

} // namespace

RateLimiter::RateLimiter(double rate, double burstSize)
    : perSecond(rate), burst(std::max(1.0, burstSize)), nextSweep(kFirstSweep) {}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    return std::min(burst, bucket.tokens + std::max(0.0, seconds) * perSecond);
}

double RateLimiter::Take(const std::string& client, Clock::time_point now) {
    if (perSecond <= 0) return 0;
    std::lock_guard lock(mutex);
    if (buckets.size() >= nextSweep) {
        // A full bucket is the same as no bucket.
        std::erase_if(buckets, [&](const auto& entry) { return Refilled(entry.second, now) >= burst; });
        if (buckets.size() >= kMaxClients) buckets.clear();
        nextSweep = std::max(kFirstSweep, 2 * buckets.size());
    }
    const auto [it, fresh] = buckets.try_emplace(client, Bucket{burst, now});
    Bucket& bucket = it->second;
    bucket.tokens = Refilled(bucket, now);
    bucket.updated = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    return (1 - bucket.tokens) / perSecond;
}

} // namespace tq
