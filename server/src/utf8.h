#pragma once

#include <cstddef>
#include <string_view>

namespace tq {

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Number of code points in text that is already known to be valid UTF-8.
std::size_t CountCharacters(std::string_view text);

} // namespace tq
