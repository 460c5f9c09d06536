/*
 * Builds the addresses, time limit and requests of a score upload from process-wide settings. The
 * address changes only after its checks pass, and a deadline shared by several requests leaves
 * each one just the time that remains.
 */
#include "results/score_service.h"

#include <algorithm>

#include "platform/net/url.h"

namespace tq {

std::string ScoreService::SetAddress(std::string_view url) {
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    // Paths are appended to this address, and after a ? or # they would land in the query or
    // fragment.
    if (url.find_first_of("?#") != std::string_view::npos)
        return "the score service address '" + std::string(url) + "' may not have a query or fragment";
    if (std::string refused = CheckUrlAllowed(url); !refused.empty()) return "score service address " + refused;
    baseAddress = std::string(url);
    return {};
}

std::string ScoreService::SaveUrl() { return baseAddress + "/Services/saveScore"; }

std::string ScoreService::RankingUrl(std::string_view saveReply) {
    return baseAddress + "/Services/genTopTenData/" + PercentEncode(saveReply);
}

ScoreService::Deadline ScoreService::UploadDeadline() {
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(timeoutSeconds));
}

HttpRequest ScoreService::Request(std::string method, std::string url, std::string body, Deadline deadline) {
    // With a limit of 8 seconds and 3 used, 5 are left; past the deadline this is negative and is
    // raised to 0.001 below.
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    return HttpRequest{
        std::move(method), std::move(url), std::move(body), {"Content-Type: application/json"}, std::max(left, 0.001)};
}

} // namespace tq
