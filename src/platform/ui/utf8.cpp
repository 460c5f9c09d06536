/*
 * Steps through UTF-8 text by code point and by cluster, a cluster being one code point plus the
 * marks that follow it. Everything rests on DecodeUtf8, which reports at least one byte for any
 * offset inside the text, so the loops always move on.
 */
#include "platform/ui/utf8.h"

namespace tq {

char32_t DecodeUtf8(std::string_view text, size_t at, size_t* length) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    auto done = [&](char32_t cp, size_t n) {
        if (length) *length = n;
        return cp;
    };
    if (at >= text.size()) return done(0, 0);
    unsigned char lead = byte(at);
    // The lead byte's top bits give the length: 0xE0 is 1110 0000, so three bytes. A stray
    // continuation byte such as 0x80 fits no pattern and gives 0.
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || at + n > text.size()) return done(0xFFFD, 1);
    char32_t cp = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return done(0xFFFD, 1);
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Smallest value allowed for each length: 0xC0 0x80 decodes to 0, below 0x80, so this overlong
    // form is refused.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return done(0xFFFD, 1);
    return done(cp, n);
}

size_t NextCodePoint(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    size_t length = 1;
    DecodeUtf8(text, at, &length);
    return at + length;
}

size_t PreviousCodePoint(std::string_view text, size_t at) {
    if (at == 0) return 0;
    // Step back over continuation bytes, then check the lead really spans to `at`.
    size_t start = at - 1;
    size_t back = 0;
    while (start > 0 && back < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
        ++back;
    }
    // When the lead does not span exactly to `at`, the last byte is broken and counts alone, as it
    // does going forward.
    return NextCodePoint(text, start) == at ? start : at - 1;
}

size_t CountCodePoints(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = NextCodePoint(text, at)) ++count;
    return count;
}

std::string_view FirstCodePoints(std::string_view text, size_t count) {
    size_t at = 0;
    for (size_t i = 0; i < count && at < text.size(); ++i) at = NextCodePoint(text, at);
    return text.substr(0, at);
}

bool ExtendsCluster(char32_t c) {
    return c == 0x0E31 || c == 0x0E33 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x0300 && c <= 0x036F) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF);
}

size_t NextCluster(std::string_view text, size_t at) {
    // Taken without a test, so a mark with no letter before it still forms a cluster.
    at = NextCodePoint(text, at);
    while (at < text.size()) {
        size_t length = 1;
        char32_t cp = DecodeUtf8(text, at, &length);
        if (!ExtendsCluster(cp)) break;
        at += length;
    }
    return at;
}

size_t PreviousCluster(std::string_view text, size_t at) {
    while (at > 0) {
        at = PreviousCodePoint(text, at);
        // Marks are passed over until their letter, or the start of the text, is reached.
        if (at == 0 || !ExtendsCluster(DecodeUtf8(text, at))) break;
    }
    return at;
}

size_t CountClusters(std::string_view text, size_t upTo) {
    size_t count = 0;
    // A cluster that `upTo` falls inside is counted.
    for (size_t at = 0; at < text.size() && at < upTo; at = NextCluster(text, at)) ++count;
    return count;
}

} // namespace tq
