#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tq {

// Grapheme clusters: what a reader sees as one letter. A Thai consonant with the vowels
// and tone marks above and below it (and SARA AM) is one cluster; spacing vowels such as
// SARA AA and the leading vowels are clusters of their own; a mark never starts a
// cluster unless it starts the text. Accents join their letter, and an emoji with its
// variation selector, skin tone or ZWJ sequence, or a pair of flag letters, is one.

// End of the cluster that starts at `pos` (pos itself at the end of the text).
size_t NextGraphemeBoundary(std::string_view utf8, size_t pos);

// Byte offsets of every cluster start, followed by the end of the text: {0} for "",
// {0, 9} for "ที่".
std::vector<size_t> GraphemeBoundaries(std::string_view utf8);
size_t GraphemeCount(std::string_view utf8);
// The first `clusters` clusters (all of the text when it has fewer).
std::string_view GraphemePrefix(std::string_view utf8, size_t clusters);

} // namespace tq
