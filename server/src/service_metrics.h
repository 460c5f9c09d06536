#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tq {

// Counters for /metrics, in the Prometheus text format.
class ServiceMetrics {
public:
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1,    2.5,   5};

    void CountReply(std::string_view route, int status, double seconds);
    void CountStoreError();
    void CountRankingFromMemory();
    std::string Render(std::size_t openConnections) const;

private:
    struct RouteCounts {
        std::map<int, std::uint64_t> byStatus;
        std::array<std::uint64_t, kBuckets.size() + 1> byBucket{}; // the last one is +Inf
        double seconds = 0;
        std::uint64_t count = 0;
    };

    mutable std::mutex mutex;
    std::map<std::string, RouteCounts, std::less<>> routes;
    std::uint64_t storeErrors = 0;
    std::uint64_t rankingsFromMemory = 0;
};

} // namespace tq
