#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. A malformed or truncated
// sequence, an overlong form or a surrogate reads as U+FFFD and skips one byte, so every
// byte of any input is consumed and nothing reads past the end.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);

// Code points in `utf8`; each malformed byte counts as one.
size_t CodePointCount(std::string_view utf8);

// The longest prefix of at most `maxCodePoints` code points that ends between two
// grapheme clusters: a code point is never split, and when the limit falls inside a
// cluster (before a vowel or tone mark, inside an emoji sequence) the whole cluster is
// left out rather than keeping a consonant without its marks.
std::string_view TruncateCodePoints(std::string_view utf8, size_t maxCodePoints);

} // namespace tq
