/*
 * Steps a caret through UTF-8 by byte offset. The cluster functions that look backward or count
 * walk the boundary list from the start of the text.
 */
#include "platform/ui/text_steps.h"

#include "platform/text/grapheme.h"
#include "platform/text/utf8.h"

namespace tq {

size_t NextCodePoint(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    DecodeUtf8(text, at);
    return at;
}

size_t PreviousCodePoint(std::string_view text, size_t at) {
    if (at == 0) return 0;
    // Step back over continuation bytes, then check the lead really spans to `at`.
    size_t start = at - 1;
    // Three steps back are enough, since a UTF-8 code point has at most four bytes.
    for (int back = 0; start > 0 && back < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++back)
        --start;
    // For "é" (C3 A9) and `at` 2 the lead at 0 decodes to 2, so 0 is returned; malformed bytes
    // step back one.
    return NextCodePoint(text, start) == at ? start : at - 1;
}

size_t NextCluster(std::string_view text, size_t at) { return NextGraphemeBoundary(text, at); }

size_t PreviousCluster(std::string_view text, size_t at) {
    size_t previous = 0;
    for (size_t boundary : GraphemeBoundaries(text)) {
        if (boundary >= at) break;
        previous = boundary;
    }
    return previous;
}

size_t CountClusters(std::string_view text, size_t upTo) {
    size_t count = 0;
    for (size_t boundary : GraphemeBoundaries(text))
        if (boundary < upTo && boundary < text.size()) ++count;
    return count;
}

} // namespace tq
