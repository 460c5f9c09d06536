/*
 * Finds the places where a line may end by looking at each pair of neighbouring grapheme clusters,
 * so no cluster is ever split. The text is first cut into clusters, then runs of Thai are handed
 * to the word breaker, and finally one left-to-right pass decides each boundary. The rules in that
 * pass form a priority chain in which the first match wins, so their order matters as much as
 * their conditions.
 */
#include "platform/text/line_breaks.h"

#include <algorithm>
#include <string>

#include "platform/text/char_class.h"
#include "platform/text/grapheme.h"
#include "platform/text/thai_word_breaker.h"
#include "platform/text/utf8.h"

namespace tq {
namespace {

// Byte range of a cluster with its first and last code points. Rules about what follows a boundary
// look at `first`; those about what precedes it often need `last`.
struct BreakCluster {
    size_t begin = 0, end = 0;
    char32_t first = 0, last = 0;
};

bool IsClosing(char32_t c) {
    // Includes Thai MAI YAMOK and PAIYANNOI, which end the word before them.
    static constexpr std::u32string_view kClosing =
        U")]}.,!?;:%'\"\u2019\u201D\u00BB\u2026\u3001\u3002\uFF0C\uFF01\uFF1F\u0E46\u0E2F";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool IsOpening(char32_t c) {
    static constexpr std::u32string_view kOpening = U"([{'\"\u2018\u201C\u00AB\u00BF\u00A1";
    return kOpening.find(c) != std::u32string_view::npos;
}

bool IsHyphen(char32_t c) { return c == '-' || c == 0x2010 || c == 0x2013; }

bool IsLetter(char32_t c) {
    // Leaves out the multiplication and division signs, which sit among the accented Latin
    // letters, and the Thai digits.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (IsThai(c) && !(c >= 0x0E50 && c <= 0x0E59));
}

bool IsSymbol(char32_t c) { return IsExtendedPictographic(c) || IsRegionalIndicator(c); }

bool BreaksAround(char32_t c) { return IsSymbol(c) || IsIdeographic(c); }

// Without libthai's dictionary: any cluster boundary inside Thai, except after a leading
// vowel or before a following vowel or repetition mark.
bool FallbackThaiBreak(char32_t before, char32_t after) {
    bool leadingVowel = before >= 0x0E40 && before <= 0x0E44;
    bool followsWord = after == 0x0E30 || after == 0x0E32 || after == 0x0E45 || after == 0x0E46 || after == 0x0E2F;
    return !leadingVowel && !followsWord;
}

std::vector<BreakCluster> Clusters(std::string_view text) {
    std::vector<BreakCluster> clusters;
    for (size_t pos = 0; pos < text.size();) {
        BreakCluster c;
        c.begin = pos;
        c.end = NextGraphemeBoundary(text, pos);
        size_t p = pos;
        c.first = c.last = DecodeUtf8(text, p);
        while (p < c.end) c.last = DecodeUtf8(text, p);
        clusters.push_back(c);
        pos = c.end;
    }
    return clusters;
}

// Byte offsets inside runs of Thai where libthai starts a word.
std::vector<size_t> ThaiWordStarts(std::string_view text, const std::vector<BreakCluster>& clusters,
                                   ThaiWordBreaker& thai) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < clusters.size();) {
        if (!IsThai(clusters[i].first)) {
            ++i;
            continue;
        }
        std::u32string run;
        std::vector<size_t> offsets;
        // Records the byte offset of each code point, marks included, because the breaker answers
        // with indexes into the UTF-32 run and the caller needs positions in the UTF-8 text.
        for (; i < clusters.size() && IsThai(clusters[i].first); ++i) {
            for (size_t p = clusters[i].begin; p < clusters[i].end;) {
                offsets.push_back(p);
                run.push_back(DecodeUtf8(text, p));
            }
        }
        // Runs are visited from left to right, so the list stays sorted for the binary search
        // later as long as each run's indexes ascend.
        for (size_t index : thai.WordStarts(run)) starts.push_back(offsets[index]);
    }
    return starts;
}

} // namespace

std::vector<LineBreak> FindLineBreaks(std::string_view text, ThaiWordBreaker& thai) {
    std::vector<BreakCluster> clusters = Clusters(text);
    std::vector<size_t> thaiStarts = thai.Ready() ? ThaiWordStarts(text, clusters, thai) : std::vector<size_t>{};
    std::vector<LineBreak> breaks;
    for (size_t i = 0; i < clusters.size(); ++i) {
        const BreakCluster& a = clusters[i];
        // Checked before the end of the text is, so that a final line feed still gives its break.
        if (IsNewline(a.first)) {
            breaks.push_back({a.end, true});
            continue;
        }
        if (i + 1 == clusters.size()) break;
        const BreakCluster& b = clusters[i + 1];
        // Pairs that no rule matches stay together, such as two Latin letters or a Latin letter
        // next to a Thai one.
        bool allowed = false;
        // Comes first so that nothing below can override it. For "a  b" the boundaries before both
        // spaces are refused and the only break is at byte 3, before the b.
        if (IsNewline(b.first) || IsBreakingSpace(b.first) || IsClosing(b.first)) {
            allowed = false;
        } else if (IsBreakingSpace(a.first) || a.first == kZeroWidthSpace) {
            allowed = true;
        } else if (IsOpening(a.last)) {
            allowed = false;
        } else if (IsSymbol(a.first) && IsSymbol(b.first)) {
            allowed = false; // a row of stars or pictures reads as one
        } else if (BreaksAround(a.first) || BreaksAround(b.first)) {
            allowed = true;
        } else if (IsHyphen(a.last)) {
            // Needs a letter on both sides: "well-known" may break after the hyphen, while "-x"
            // and "3-4" may not.
            allowed = i > 0 && IsLetter(clusters[i - 1].last) && IsLetter(b.first);
        } else if (IsThai(a.first) && IsThai(b.first)) {
            // Only cluster starts are looked up, so a word start reported inside a cluster is
            // ignored.
            allowed = thai.Ready() ? std::binary_search(thaiStarts.begin(), thaiStarts.end(), b.begin)
                                   : FallbackThaiBreak(a.last, b.first);
        }
        if (allowed) breaks.push_back({b.begin, false});
    }
    return breaks;
}

} // namespace tq
