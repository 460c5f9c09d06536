/*
 * Formats one request as a single line: UTC time, method, path, status, reply size and duration,
 * with the two client strings escaped and shortened.
 */
#include "access_log.h"

#include <cstdio>
#include <ctime>

namespace tq {
namespace {

constexpr std::size_t kMaxPath = 120;

// Paths come from clients: keep log lines single and readable whatever they send.
std::string Printable(std::string_view text, std::size_t limit) {
    std::string out;
    for (const char c : text.substr(0, limit)) {
        const auto byte = static_cast<unsigned char>(c);
        // Starting at 0x21 escapes the space too, so a path cannot add a field: "/a b" becomes
        // "/a%20b".
        if (byte >= 0x21 && byte < 0x7F) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    // The limit counts bytes before escaping, so a path of 120 control bytes or more can fill 360
    // characters, plus the dots.
    if (text.size() > limit) out += "...";
    return out.empty() ? "-" : out;
}

} // namespace

std::string AccessLogLine(std::chrono::system_clock::time_point when, std::string_view method, std::string_view path,
                          int status, std::size_t replyBytes, double milliseconds) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    char tail[64];
    std::snprintf(tail, sizeof tail, " %d %zuB %.1fms", status, replyBytes, milliseconds);
    return std::string(stamp) + " " + Printable(method, 16) + " " + Printable(path, kMaxPath) + tail;
}

} // namespace tq
