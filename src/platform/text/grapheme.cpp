/*
 * Cuts UTF-8 text into the units a reader sees as single letters. One function holds all the
 * joining rules: it reads a first code point and then swallows what belongs to it. The others step
 * through the text with it, each call starting from the boundary the last one returned, so every
 * call begins at a cluster start and none of them needs state of its own.
 */
#include "platform/text/grapheme.h"

#include "platform/text/char_class.h"
#include "platform/text/utf8.h"

namespace tq {

size_t NextGraphemeBoundary(std::string_view utf8, size_t pos) {
    if (pos >= utf8.size()) return utf8.size();
    char32_t first = DecodeUtf8(utf8, pos);
    if (first == '\r') return pos < utf8.size() && utf8[pos] == '\n' ? pos + 1 : pos;
    if (IsControl(first)) return pos;

    bool pictographRun = IsExtendedPictographic(first); // a pictograph followed by marks only
    bool joinerAfterPictograph = false;
    bool flagOpen = IsRegionalIndicator(first);
    while (pos < utf8.size()) {
        size_t next = pos;
        char32_t c = DecodeUtf8(utf8, next);
        if (c == kZeroWidthJoiner) {
            // A joiner glues on the next pictograph only when the cluster began with one; after a
            // letter it is swallowed but the pictograph starts a new cluster.
            joinerAfterPictograph = pictographRun;
        } else if (IsGraphemeExtend(c) || IsSpacingMark(c)) {
            joinerAfterPictograph = false;
        } else if (joinerAfterPictograph && IsExtendedPictographic(c)) {
            joinerAfterPictograph = false;
        } else if (flagOpen && IsRegionalIndicator(c)) {
            flagOpen = false;
        } else {
            break;
        }
        // A mark after the first flag letter also ends the pairing. Four flag letters in a row
        // give two clusters, not one.
        flagOpen = flagOpen && IsRegionalIndicator(c);
        pos = next;
    }
    return pos;
}

std::vector<size_t> GraphemeBoundaries(std::string_view utf8) {
    std::vector<size_t> boundaries{0};
    for (size_t pos = 0; pos < utf8.size();) {
        pos = NextGraphemeBoundary(utf8, pos);
        boundaries.push_back(pos);
    }
    return boundaries;
}

size_t GraphemeCount(std::string_view utf8) {
    size_t count = 0;
    for (size_t pos = 0; pos < utf8.size(); ++count) pos = NextGraphemeBoundary(utf8, pos);
    return count;
}

std::string_view GraphemePrefix(std::string_view utf8, size_t clusters) {
    size_t pos = 0;
    for (size_t i = 0; i < clusters && pos < utf8.size(); ++i) pos = NextGraphemeBoundary(utf8, pos);
    return utf8.substr(0, pos);
}

} // namespace tq
