/*
 * Converts between UTF-8 bytes and code points, and measures and cuts text in code points.
 * DecodeUtf8 is the base: CodePointCount calls it until the text is used up, and
 * TruncateCodePoints counts each grapheme cluster that way. AppendUtf8 goes the other way and
 * shares the same limits on valid code points.
 */
#include "platform/text/utf8.h"

#include "platform/text/grapheme.h"

namespace tq {

// Needs pos < text.size(), because the lead byte is read before any length check.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t cp = 0, minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07u, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    // Checked before the loop below reads any continuation byte.
    if (pos + length > text.size()) {
        ++pos;
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, U+00E9.
        cp = (cp << 6) | (next & 0x3Fu);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementCharacter;
    }
    pos += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t CodePointCount(std::string_view utf8) {
    size_t count = 0;
    for (size_t pos = 0; pos < utf8.size(); ++count) DecodeUtf8(utf8, pos);
    return count;
}

std::string_view TruncateCodePoints(std::string_view utf8, size_t maxCodePoints) {
    size_t kept = 0, codePoints = 0;
    while (kept < utf8.size()) {
        size_t next = NextGraphemeBoundary(utf8, kept);
        // A cluster counts with all its code points, so "e" plus a combining accent needs a limit
        // of 2; with 1 the result is empty.
        codePoints += CodePointCount(utf8.substr(kept, next - kept));
        if (codePoints > maxCodePoints) break;
        kept = next;
    }
    return utf8.substr(0, kept);
}

} // namespace tq
