#include "service_metrics.h"

#include <algorithm>
#include <cstdio>

namespace tq {
namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

void ServiceMetrics::CountReply(std::string_view route, int status, double seconds) {
    const auto bucket =
        static_cast<std::size_t>(std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
    std::lock_guard lock(mutex);
    auto it = routes.find(route);
    if (it == routes.end()) it = routes.emplace(std::string(route), RouteCounts{}).first;
    RouteCounts& counts = it->second;
    ++counts.byStatus[status];
    ++counts.byBucket[bucket];
    counts.seconds += seconds;
    ++counts.count;
}

void ServiceMetrics::CountStoreError() {
    std::lock_guard lock(mutex);
    ++storeErrors;
}

void ServiceMetrics::CountRankingFromMemory() {
    std::lock_guard lock(mutex);
    ++rankingsFromMemory;
}

std::string ServiceMetrics::Render(std::size_t openConnections) const {
    std::lock_guard lock(mutex);
    std::string text = "# HELP toothquest_requests_total Replies sent, by route and status.\n"
                       "# TYPE toothquest_requests_total counter\n";
    for (const auto& [route, counts] : routes) {
        for (const auto& [status, count] : counts.byStatus) {
            text += "toothquest_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"} " +
                    std::to_string(count) + "\n";
        }
    }
    text += "# HELP toothquest_request_duration_seconds Time from a complete request to its reply written, by route.\n"
            "# TYPE toothquest_request_duration_seconds histogram\n";
    for (const auto& [route, counts] : routes) {
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i <= kBuckets.size(); ++i) {
            cumulative += counts.byBucket[i];
            const std::string bound = i < kBuckets.size() ? Number(kBuckets[i]) : "+Inf";
            text += "toothquest_request_duration_seconds_bucket{route=\"" + route + "\",le=\"" + bound + "\"} " +
                    std::to_string(cumulative) + "\n";
        }
        text += "toothquest_request_duration_seconds_sum{route=\"" + route + "\"} " + Number(counts.seconds) + "\n";
        text +=
            "toothquest_request_duration_seconds_count{route=\"" + route + "\"} " + std::to_string(counts.count) + "\n";
    }
    text += "# HELP toothquest_store_errors_total Store reads and writes that failed.\n"
            "# TYPE toothquest_store_errors_total counter\n"
            "toothquest_store_errors_total " +
            std::to_string(storeErrors) +
            "\n"
            "# HELP toothquest_rankings_from_memory_total Rankings answered from the copy in memory.\n"
            "# TYPE toothquest_rankings_from_memory_total counter\n"
            "toothquest_rankings_from_memory_total " +
            std::to_string(rankingsFromMemory) +
            "\n"
            "# HELP toothquest_open_connections Client connections open now.\n"
            "# TYPE toothquest_open_connections gauge\n"
            "toothquest_open_connections " +
            std::to_string(openConnections) + "\n";
    return text;
}

} // namespace tq
