#pragma once

#include <string>
#include <string_view>

namespace tq {

// Names a stored record: 128 random bits as 32 lower-case hex digits, safe in a URL path.
std::string NewToken();

bool IsWellFormedToken(std::string_view text);

} // namespace tq
