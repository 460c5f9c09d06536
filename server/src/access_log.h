#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

// One line per request. No client address and no record contents: only the method, a
// printable and shortened path, the status, the reply size and the time taken.
std::string AccessLogLine(std::chrono::system_clock::time_point when, std::string_view method, std::string_view path,
                          int status, std::size_t replyBytes, double milliseconds);

} // namespace tq
