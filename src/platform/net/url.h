#pragma once

#include <string>
#include <string_view>

namespace tq {

// Percent-encodes every byte but A-Z a-z 0-9 - _ ~, so the result can stand as one path
// segment: it never adds a "/", "?" or "#", and "." is encoded too, so that a "." or ".."
// segment cannot climb the path.
std::string PercentEncode(std::string_view text);

// Which addresses the HTTP client may reach: https anywhere (certificates are verified),
// plain http only on this machine's loopback. Returns why a URL is refused, or "".
std::string CheckUrlAllowed(std::string_view url);

// True for "localhost", 127.0.0.0/8 and [::1].
bool IsLoopbackHost(std::string_view host);

} // namespace tq
