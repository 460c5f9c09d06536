#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/net/http_client.h"

namespace tq {

// Where the board sends the run's result: one setting for the whole process. The
// default is the score service as it starts on this machine; `--score-service URL`
// replaces it.
struct ScoreService {
    static constexpr const char* kDefaultAddress = "http://127.0.0.1:8080";

    // An origin (an optional path prefix is kept), without a trailing slash.
    static inline std::string baseAddress = kDefaultAddress;
    // Time limit of one upload, its save and ranking requests together: past it the board
    // gives up and shows its error panel rather than a blank panel.
    static constexpr double kDefaultTimeoutSeconds = 8;
    static inline double timeoutSeconds = kDefaultTimeoutSeconds;

    using Deadline = std::chrono::steady_clock::time_point;
    // timeoutSeconds from now.
    static Deadline UploadDeadline();

    // Checks and sets baseAddress (trailing slashes dropped); returns why it was refused, or "".
    static std::string SetAddress(std::string_view url);

    static std::string SaveUrl();
    // The reply of a save is the last path segment, percent-encoded so that it can
    // neither leave the ranking path nor add a query.
    static std::string RankingUrl(std::string_view saveReply);
    // A request to the service: JSON content type, the time left until `deadline` (a
    // moment at least, so that a spent limit fails rather than falling back to the
    // client's own).
    static HttpRequest Request(std::string method, std::string url, std::string body, Deadline deadline);
};

} // namespace tq
