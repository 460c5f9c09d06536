#pragma once

// Caret steps through UTF-8 text for editing: byte offsets that always sit on a code
// point boundary, moving by code points or by grapheme clusters (a letter with its
// marks), on top of the text engine's UTF-8 and cluster rules.

#include <cstddef>
#include <string_view>

namespace tq {

size_t NextCodePoint(std::string_view text, size_t at);
size_t PreviousCodePoint(std::string_view text, size_t at);
size_t NextCluster(std::string_view text, size_t at);
size_t PreviousCluster(std::string_view text, size_t at);
// How many clusters start before byte offset `upTo`.
size_t CountClusters(std::string_view text, size_t upTo);

} // namespace tq
