#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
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
    // Counted on every reply from every I/O thread: atomics, so no thread ever waits for another.
    struct RouteCounts {
        static constexpr int kLowestStatus = 100;
        std::array<std::atomic<std::uint64_t>, 500> byStatus{};                 // 100 to 599
        std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> byBucket{}; // the last one is +Inf
        std::atomic<double> seconds = 0;
    };
    // In the order they are shown.
    static constexpr std::array<std::string_view, 6> kRoutes = {"board", "healthz", "metrics",
                                                                "other", "ranking", "save"};

    std::array<RouteCounts, kRoutes.size()> routes;
    std::atomic<std::uint64_t> storeErrors = 0;
    std::atomic<std::uint64_t> rankingsFromMemory = 0;
};

} // namespace tq
