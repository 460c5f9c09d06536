/*
 * Counts replies, store errors and rankings served from memory, and writes them out as the text a
 * Prometheus scrape reads. CountReply turns the route, status and duration into three array
 * indexes or sums and bumps only atomics, without a lock. Render walks the same arrays in route
 * order and may run while replies are being counted, so each value it shows is current but the
 * whole is not one snapshot. The open connection count is not kept here; the caller passes it in.
 */
#include "service_metrics.h"

#include <algorithm>
#include <cstdio>

namespace tq {
namespace {

// Nine significant digits without trailing zeros, so a bound prints as 0.0025 or 1, where
// std::to_string would give 0.002500 and 1.000000.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

void ServiceMetrics::CountReply(std::string_view route, int status, double seconds) {
    // The first bound not below the time, since a bucket includes its own bound: 0.005 lands at
    // index 2, and 7 seconds passes every bound and lands at index 12, the +Inf bucket.
    const auto bucket =
        static_cast<std::size_t>(std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
    auto named = std::find(kRoutes.begin(), kRoutes.end(), route);
    // "other" is itself in kRoutes, so this second search succeeds and the index below stays in
    // range.
    if (named == kRoutes.end()) named = std::find(kRoutes.begin(), kRoutes.end(), "other");
    RouteCounts& counts = routes[static_cast<std::size_t>(named - kRoutes.begin())];
    // A status outside 100 to 599 counts at the nearest end: 200 gives index 100, 700 gives 499.
    const int index = std::clamp(status, RouteCounts::kLowestStatus,
                                 RouteCounts::kLowestStatus + static_cast<int>(counts.byStatus.size()) - 1) -
                      RouteCounts::kLowestStatus;
    counts.byStatus[static_cast<std::size_t>(index)].fetch_add(1, std::memory_order_relaxed);
    counts.byBucket[bucket].fetch_add(1, std::memory_order_relaxed);
    counts.seconds.fetch_add(seconds, std::memory_order_relaxed);
}

void ServiceMetrics::CountStoreError() { storeErrors.fetch_add(1, std::memory_order_relaxed); }

void ServiceMetrics::CountRankingFromMemory() { rankingsFromMemory.fetch_add(1, std::memory_order_relaxed); }

std::string ServiceMetrics::Render(std::size_t openConnections) const {
    std::string text = "# HELP toothquest_requests_total Replies sent, by route and status.\n"
                       "# TYPE toothquest_requests_total counter\n";
    for (std::size_t r = 0; r < kRoutes.size(); ++r) {
        const std::string route(kRoutes[r]);
        for (std::size_t i = 0; i < routes[r].byStatus.size(); ++i) {
            const std::uint64_t count = routes[r].byStatus[i].load(std::memory_order_relaxed);
            // Six routes by 500 statuses would be 3000 lines, nearly all zero.
            if (count == 0) continue;
            text += "toothquest_requests_total{route=\"" + route + "\",status=\"" +
                    std::to_string(static_cast<int>(i) + RouteCounts::kLowestStatus) + "\"} " + std::to_string(count) +
                    "\n";
        }
    }
    text += "# HELP toothquest_request_duration_seconds Time from a complete request to its reply written, by route.\n"
            "# TYPE toothquest_request_duration_seconds histogram\n";
    for (std::size_t r = 0; r < kRoutes.size(); ++r) {
        const RouteCounts& counts = routes[r];
        const std::string route(kRoutes[r]);
        // Each bucket is loaded once into this copy, so replies counted meanwhile cannot make the
        // cumulative lines and the total disagree.
        std::array<std::uint64_t, kBuckets.size() + 1> buckets{};
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < buckets.size(); ++i) total += buckets[i] = counts.byBucket[i].load();
        // A route shows once it has answered; its count is the buckets' sum, so the two always agree.
        if (total == 0) continue;
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i <= kBuckets.size(); ++i) {
            // Each line includes the ones before it: 3 and 2 replies in the first two buckets
            // print as 3, 5, 5 and so on, with +Inf equal to the total.
            cumulative += buckets[i];
            const std::string bound = i < kBuckets.size() ? Number(kBuckets[i]) : "+Inf";
            text += "toothquest_request_duration_seconds_bucket{route=\"" + route + "\",le=\"" + bound + "\"} " +
                    std::to_string(cumulative) + "\n";
        }
        // Loaded after the buckets, so the sum may include a reply that the count does not yet
        // show.
        text +=
            "toothquest_request_duration_seconds_sum{route=\"" + route + "\"} " + Number(counts.seconds.load()) + "\n";
        text += "toothquest_request_duration_seconds_count{route=\"" + route + "\"} " + std::to_string(total) + "\n";
    }
    text += "# HELP toothquest_store_errors_total Store reads and writes that failed.\n"
            "# TYPE toothquest_store_errors_total counter\n"
            "toothquest_store_errors_total " +
            std::to_string(storeErrors.load()) +
            "\n"
            "# HELP toothquest_rankings_from_memory_total Rankings answered from the copy in memory.\n"
            "# TYPE toothquest_rankings_from_memory_total counter\n"
            "toothquest_rankings_from_memory_total " +
            std::to_string(rankingsFromMemory.load()) +
            "\n"
            "# HELP toothquest_open_connections Client connections open now.\n"
            "# TYPE toothquest_open_connections gauge\n"
            "toothquest_open_connections " +
            std::to_string(openConnections) + "\n";
    return text;
}

} // namespace tq
