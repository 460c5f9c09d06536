#pragma once

// UTF-8 steps for text editing. Offsets are byte offsets that always sit on a code
// point boundary; broken bytes count as one code point each, so nothing loops.

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

// The code point starting at `at`, and its length in bytes (U+FFFD for a broken byte).
char32_t DecodeUtf8(std::string_view text, size_t at, size_t* length = nullptr);
// Defined with the text engine (platform/text/utf8.cpp).
void AppendUtf8(std::string& out, char32_t codePoint);

size_t NextCodePoint(std::string_view text, size_t at);
size_t PreviousCodePoint(std::string_view text, size_t at);
size_t CountCodePoints(std::string_view text);
// The first `count` code points.
std::string_view FirstCodePoints(std::string_view text, size_t count);

// Marks that belong to the letter before them (Thai vowels above and below, tone marks,
// combining accents, joiners, variation selectors, skin tones): the caret never stops
// between a letter and its marks.
bool ExtendsCluster(char32_t codePoint);
size_t NextCluster(std::string_view text, size_t at);
size_t PreviousCluster(std::string_view text, size_t at);
// How many clusters start before byte offset `upTo`.
size_t CountClusters(std::string_view text, size_t upTo);

} // namespace tq
