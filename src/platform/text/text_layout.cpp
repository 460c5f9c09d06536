/*
 * Turns one text into lines and then into a picture, working on grapheme clusters. The Layouter
 * constructor strips the tags, cuts the text into clusters and gives each a look and a font.
 * BreakLines then groups clusters into lines, and Render rasterises those lines, aligns them and
 * blends them into one image. Measuring and drawing both go through ForEachRun, so they split the
 * text into runs by the same rules. Positions inside are cluster indices in half-open ranges,
 * mapped back to bytes of the source text only in the results.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/char_class.h"
#include "platform/text/font_library.h"
#include "platform/text/grapheme.h"
#include "platform/text/line_breaks.h"
#include "platform/text/rich_text.h"
#include "platform/text/run_bitmap.h"
#include "platform/text/thai_word_breaker.h"
#include "platform/text/ttf_fonts.h"
#include "platform/text/utf8.h"

namespace tq {
namespace {

// A line is allowed to be this much wider than the limit: widths are summed from words
// measured apart and may differ from the whole line by rounding.
constexpr float kWidthSlack = 0.5f;

// One look (bold, italic, colour, size) with the fonts that draw it, in fallback order.
struct Look {
    TextAttributes attributes;
    // Points into the list held by TtfFonts; the pointers hold until its Trim closes the font, so
    // a Layouter must not outlive the next trim.
    std::vector<const OpenFont*> fonts;
};

struct Cluster {
    size_t begin = 0, end = 0; // bytes in the tag-free text
    int look = 0;
    int font = -1; // index into the look's fonts; -1 when nothing draws it
    bool newline = false;
    bool space = false;
    bool hidden = false; // takes no room and is not drawn: line feeds, zero-width space
};

// For "ab  " and a line feed, first is 0, contentEnd 2 and end 4; the line feed belongs to no
// range.
struct LineRange {
    size_t first = 0, contentEnd = 0, end = 0; // clusters; content leaves out trailing spaces
};

// Digits, spaces and punctuation that any text font has: they stay in the font of the
// letters before them instead of starting a run of their own.
bool IsCommon(char32_t c) {
    bool asciiLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return (c < 0x80 && !asciiLetter) || c == 0xA0 || (c >= 0x2000 && c <= 0x206F);
}

bool Provides(const OpenFont& font, char32_t c) { return TTF_GlyphIsProvided32(font.font, c) != 0; }

class Layouter {
public:
    Layouter(std::string_view source, const TextStyle& style, LayoutTools& tools);

    std::vector<LineRange> BreakLines(float limit, bool wrap);
    std::vector<ClusterEnd> ClusterEnds();
    float Measure(size_t first, size_t last);
    std::shared_ptr<TextBlock> Render(const std::vector<LineRange>& lines, const TextStyle& style, float maxWidth);

private:
    int LookOf(const TextAttributes& attributes);
    int ChooseFont(const Look& look, const std::u32string& codePoints, int previous) const;
    size_t ClusterAt(size_t byte) const;
    size_t LongestFit(size_t first, size_t last, float limit);
    // Calls `draw(font, look, utf8)` for each stretch of clusters in one look and font.
    template <class Draw>
    void ForEachRun(size_t first, size_t last, Draw&& draw);

    LayoutTools& tools;
    std::string family;
    StyledText styled;
    std::vector<Look> looks;
    std::vector<Cluster> clusters;
};

Layouter::Layouter(std::string_view source, const TextStyle& style, LayoutTools& layoutTools)
    : tools(layoutTools), family(style.font) {
    TextAttributes base{style.bold, style.italic, style.color, style.size};
    styled = ParseRichText(source, base, style.richText);
    // Looks are registered from the spans and not just from clusters, because Render takes
    // looks[0] when the text has no clusters.
    for (auto& span : styled.spans) LookOf(span.attributes);
    const std::string& text = styled.text;
    size_t span = 0;
    int previousFont = -1;
    for (size_t pos = 0; pos < text.size();) {
        Cluster c;
        c.begin = pos;
        c.end = NextGraphemeBoundary(text, pos);
        while (span + 1 < styled.spans.size() && styled.spans[span].end <= c.begin) ++span;
        // Clusters and spans both run forward, so the span index never goes back. A cluster that
        // straddles the end of a span keeps the look of the span it begins in.
        c.look = LookOf(styled.spans[span].attributes);
        std::u32string codePoints;
        for (size_t p = c.begin; p < c.end;) codePoints.push_back(DecodeUtf8(text, p));
        // The first code point alone decides the class of the cluster; a control character that
        // counts as a breaking space keeps its room.
        c.newline = IsNewline(codePoints[0]);
        c.space = IsBreakingSpace(codePoints[0]);
        c.hidden = IsControl(codePoints[0]) && !c.space;
        // A font index means something only within its own look, so it is not carried over to
        // another one. A hidden cluster leaves -1 behind, so a digit after a line feed chooses its
        // font afresh.
        bool sameLook = !clusters.empty() && clusters.back().look == c.look;
        if (!c.hidden) c.font = ChooseFont(looks[c.look], codePoints, sameLook ? previousFont : -1);
        previousFont = c.font;
        clusters.push_back(c);
        pos = c.end;
    }
}

int Layouter::LookOf(const TextAttributes& attributes) {
    for (size_t i = 0; i < looks.size(); ++i)
        if (looks[i].attributes == attributes) return static_cast<int>(i);
    Look look{attributes, {}};
    // Fonts open at whole pixels, at least 1: 13.6 becomes 14 and 0.3 becomes 1. Faces that cannot
    // be opened are left out below, so the list may end up empty.
    int pixelSize = std::max(1, static_cast<int>(std::lround(attributes.size)));
    for (const FontFace& face : tools.library.Chain(family, attributes.bold, attributes.italic))
        if (const OpenFont* font = tools.fonts.Get(face, pixelSize)) look.fonts.push_back(font);
    looks.push_back(std::move(look));
    return static_cast<int>(looks.size() - 1);
}

// Tries in turn: an emoji font for emoji, the previous font for common characters, the first font
// with the whole cluster, the first with its base, and at last the first font of all.
int Layouter::ChooseFont(const Look& look, const std::u32string& codePoints, int previous) const {
    const auto& fonts = look.fonts;
    char32_t base = codePoints[0];
    // A presentation selector in the cluster outweighs the default of its base character:
    // kEmojiPresentation makes it emoji, and kTextPresentation keeps a base that would be emoji by
    // default as text.
    bool emoji = IsRegionalIndicator(base) || codePoints.find(kEmojiPresentation) != std::u32string::npos ||
                 (HasEmojiPresentation(base) && codePoints.find(kTextPresentation) == std::u32string::npos);
    // Default-ignorable code points are passed over, since a font without a glyph for them can
    // still draw the cluster.
    auto providesAll = [&](int i) {
        for (char32_t c : codePoints)
            if (!IsDefaultIgnorable(c) && !Provides(*fonts[i], c)) return false;
        return true;
    };
    int count = static_cast<int>(fonts.size());
    // The emoji font needs only the base character; when none has it, the text fonts below get
    // their chance.
    if (emoji)
        for (int i = 0; i < count; ++i)
            if (fonts[i]->emoji && Provides(*fonts[i], base)) return i;
    // Keeps the space and digits of a Thai letter followed by " 12" in the Thai font and so in one
    // run. An emoji font is never continued this way.
    if (IsCommon(base) && previous >= 0 && previous < count && !fonts[previous]->emoji && providesAll(previous))
        return previous;
    // The whole cluster is tried before the base alone, so that a letter and its marks come from
    // one font where possible.
    for (int i = 0; i < count; ++i)
        if (providesAll(i)) return i;
    for (int i = 0; i < count; ++i)
        if (Provides(*fonts[i], base)) return i;
    return count > 0 ? 0 : -1; // the first font's missing-glyph box shows that something is wrong
}

template <class Draw>
void Layouter::ForEachRun(size_t first, size_t last, Draw&& draw) {
    int look = -1, font = -1;
    std::string run;
    auto flush = [&] {
        if (!run.empty() && font >= 0) draw(*looks[look].fonts[font], looks[look], run);
        run.clear();
    };
    for (size_t i = first; i < last; ++i) {
        const Cluster& c = clusters[i];
        // A skipped cluster does not end the run: two letters with a zero-width space between them
        // are still shaped together when look and font agree.
        if (c.hidden || c.font < 0) continue;
        if (c.look != look || c.font != font) {
            flush();
            look = c.look;
            font = c.font;
        }
        for (size_t p = c.begin; p < c.end;) {
            char32_t cp = DecodeUtf8(styled.text, p);
            AppendUtf8(run, cp == '\t' ? U' ' : cp);
        }
    }
    flush();
}

// An empty range measures 0, which BreakLines relies on for segments without content or without
// trailing spaces.
float Layouter::Measure(size_t first, size_t last) {
    float width = 0;
    ForEachRun(first, last,
               [&](const OpenFont& font, const Look&, const std::string& run) { width += RunWidth(font, run); });
    return width;
}

std::vector<ClusterEnd> Layouter::ClusterEnds() {
    std::vector<ClusterEnd> ends;
    ends.reserve(clusters.size());
    float x = 0;
    for (size_t i = 0; i < clusters.size(); ++i) {
        // Each cluster is measured alone, and hidden ones add nothing: widths of 10, 0 and 12 give
        // ends at 10, 10 and 22. A line feed does not set x back to 0.
        x += Measure(i, i + 1);
        ends.push_back({styled.SourceOfEnd(clusters[i].end), x});
    }
    return ends;
}

size_t Layouter::ClusterAt(size_t byte) const {
    // Finds the first cluster that begins at or after the byte, so a position inside a cluster
    // moves on to the next one and the end of the text gives clusters.size().
    auto it = std::lower_bound(clusters.begin(), clusters.end(), byte,
                               [](const Cluster& c, size_t b) { return c.begin < b; });
    return static_cast<size_t>(it - clusters.begin());
}

// Binary search that needs first < last and takes width to grow with the cluster count. With five
// clusters of which four fit, it tries 3, 4 and 5 and returns 4.
size_t Layouter::LongestFit(size_t first, size_t last, float limit) {
    size_t low = first + 1, high = last; // the answer is in [low, high]; one cluster always goes
    while (low < high) {
        // Rounds up so that mid is above low; rounding down would try low again without end once
        // high is low + 1.
        size_t mid = low + (high - low + 1) / 2;
        if (Measure(first, mid) <= limit + kWidthSlack) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

// Fills lines greedily, one unbreakable segment at a time. There is at least one line in the
// result, since the last one is closed after the loop even for an empty text.
std::vector<LineRange> Layouter::BreakLines(float limit, bool wrap) {
    std::vector<std::pair<size_t, bool>> segmentEnds; // cluster index, line must end there
    for (const LineBreak& b : FindLineBreaks(styled.text, tools.thai))
        segmentEnds.emplace_back(ClusterAt(b.pos), b.mandatory);
    // The last segment must reach the end of the clusters, or the text after the last break would
    // be lost.
    if (segmentEnds.empty() || segmentEnds.back().first != clusters.size())
        segmentEnds.emplace_back(clusters.size(), false);

    std::vector<LineRange> lines;
    LineRange line;
    bool hasContent = false;
    float width = 0, pendingSpace = 0;
    auto startLine = [&](size_t first) {
        line = {first, first, first};
        hasContent = false;
        width = pendingSpace = 0;
    };
    auto endLine = [&](size_t end) {
        line.end = end;
        if (!hasContent) line.contentEnd = line.first;
        lines.push_back(line);
    };

    size_t segmentFirst = 0;
    for (auto [segmentEnd, mandatory] : segmentEnds) {
        size_t contentEnd = segmentEnd;
        // Trailing spaces are split off so that they cannot push their own word onto the next
        // line.
        while (contentEnd > segmentFirst && (clusters[contentEnd - 1].space || clusters[contentEnd - 1].hidden))
            --contentEnd;
        size_t from = segmentFirst;
        float w = Measure(from, contentEnd);
        // Spaces count only once a word follows them. With a limit of 100, a width of 60 and a
        // space of 10, a word of 30 stays, while one of 35 moves down and leaves the space on the
        // ended line.
        if (wrap && hasContent && width + pendingSpace + w > limit + kWidthSlack) {
            endLine(from);
            startLine(from);
        }
        if (wrap && !hasContent && contentEnd > from) {
            // A word wider than the line is cut between clusters.
            float room = limit - pendingSpace;
            // Only leading spaces can be pending here, and they narrow just the first piece. Five
            // clusters of 30 against a limit of 100 give a line of three; the other two stay open
            // for the words that follow. LongestFit takes at least one cluster, so the loop moves
            // on even when a single one is too wide.
            while (w > room + kWidthSlack) {
                size_t fit = LongestFit(from, contentEnd, room);
                if (fit >= contentEnd) break;
                line.contentEnd = fit;
                hasContent = true;
                endLine(fit);
                startLine(fit);
                from = fit;
                room = limit;
                w = Measure(from, contentEnd);
            }
        }
        if (contentEnd > from) {
            width += pendingSpace + w;
            pendingSpace = 0;
            hasContent = true;
            line.contentEnd = contentEnd;
        }
        // Held back rather than added to the width: it counts when more content lands on this line
        // and is dropped when the line ends.
        pendingSpace += Measure(contentEnd, segmentEnd);
        if (mandatory) {
            // The line feed is left out of the line, yet the next one starts after it: "ab", a
            // line feed and "cd" give the clusters 0 to 2 and 3 to 5.
            endLine(segmentEnd > 0 && clusters[segmentEnd - 1].newline ? segmentEnd - 1 : segmentEnd);
            startLine(segmentEnd);
        }
        segmentFirst = segmentEnd;
    }
    endLine(clusters.size());
    return lines;
}

std::shared_ptr<TextBlock> Layouter::Render(const std::vector<LineRange>& ranges, const TextStyle& style,
                                            float maxWidth) {
    struct PlacedRun {
        RunBitmap bitmap;
        float x;
    };
    struct DrawnLine {
        std::vector<PlacedRun> runs;
        float ascent = 0, descent = 0, width = 0;
    };
    // Lines are rasterised before anything is placed, because alignment and image size depend on
    // the widths and heights this pass finds.
    std::vector<DrawnLine> drawn(ranges.size());
    float widest = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        DrawnLine& d = drawn[i];
        auto draw = [&](const OpenFont& font, const Look& look, const std::string& run) {
            RunBitmap bitmap = RenderRun(font, run, look.attributes.color);
            float x = d.width;
            d.width += bitmap.advance;
            // The look's own font counts too, so a line of Latin drawn by the partner font
            // is as tall as the Thai lines around it.
            const OpenFont& primary = *look.fonts[0];
            d.ascent = std::max({d.ascent, font.ascent, primary.ascent});
            d.descent = std::max({d.descent, font.descent, primary.descent});
            d.runs.push_back({std::move(bitmap), x});
        };
        // Stops at contentEnd, so trailing spaces neither widen the picture nor shift centred and
        // right-aligned lines.
        ForEachRun(ranges[i].first, ranges[i].contentEnd, draw);
        if (d.runs.empty()) {
            // An empty line is as tall as its text would be.
            size_t at = std::min(ranges[i].first, clusters.empty() ? 0 : clusters.size() - 1);
            // A line after a final line feed begins past the last cluster, so it borrows that
            // cluster's look.
            const Look& look = looks[clusters.empty() ? 0 : static_cast<size_t>(clusters[at].look)];
            if (!look.fonts.empty()) {
                d.ascent = look.fonts[0]->ascent;
                d.descent = look.fonts[0]->descent;
            } else {
                // With no font open, the height comes from the text size: 32 gives 25.6 above the
                // baseline and 6.4 below.
                d.ascent = look.attributes.size * 0.8f;
                d.descent = look.attributes.size * 0.2f;
            }
        }
        widest = std::max(widest, d.width);
    }

    auto block = std::make_shared<TextBlock>();
    // Without a limit, lines are aligned against the widest of them.
    float box = std::isfinite(maxWidth) ? maxWidth : widest;
    float column = static_cast<float>(HorizontalColumn(style.align));
    float top = 0, bottom = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const LineRange& r = ranges[i];
        TextBlock::Line line;
        size_t byteBegin = r.first < clusters.size() ? clusters[r.first].begin : styled.text.size();
        line.begin = styled.SourceOfStart(byteBegin);
        line.end = r.end > r.first ? styled.SourceOfEnd(clusters[r.end - 1].end) : line.begin;
        line.width = drawn[i].width;
        // A width of 50 in a box of 200 starts at 75 when centred and at 150 on the right. A line
        // wider than the box starts at 0, so its beginning stays visible.
        line.left = std::round(std::max(0.0f, (box - line.width) * column / 2));
        line.top = top;
        line.height = drawn[i].ascent + drawn[i].descent;
        line.baseline = std::round(top + drawn[i].ascent);
        bottom = std::max(bottom, top + line.height);
        top += line.height * style.lineSpacing;
        block->lines.push_back(line);
    }

    int width = static_cast<int>(std::ceil(std::max(box, widest)));
    int height = static_cast<int>(std::ceil(bottom));
    // Cut before the pixels are allocated, which caps the image at 4096 x 4096 x 4 bytes. The
    // entries in block->lines keep their full measures.
    if (width > kLargestTextImage || height > kLargestTextImage) {
        if (tools.log)
            tools.log("Text of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is cut to " +
                      std::to_string(kLargestTextImage) + " on each side");
        width = std::min(width, kLargestTextImage);
        height = std::min(height, kLargestTextImage);
    }
    auto image = std::make_shared<ImageData>();
    image->width = width;
    image->height = height;
    image->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const TextBlock::Line& line = block->lines[i];
        for (const PlacedRun& run : drawn[i].runs) {
            int x = static_cast<int>(std::lround(line.left + run.x));
            // Runs meet at the baseline, not at their tops: with the baseline at 40, ascents of 30
            // and 12 start at rows 10 and 28.
            int y = static_cast<int>(std::lround(line.baseline - run.bitmap.ascent));
            BlendOver(image->rgba, width, height, run.bitmap, x, y);
        }
    }
    block->image = std::move(image);
    block->size = {static_cast<float>(width), static_cast<float>(height)};
    return block;
}

} // namespace

std::shared_ptr<TextBlock> LayOutText(std::string_view utf8, const TextStyle& style, float maxWidth,
                                      LayoutTools& tools) {
    Layouter layouter(utf8, style, tools);
    return layouter.Render(layouter.BreakLines(maxWidth, style.wrap), style, maxWidth);
}

std::vector<ClusterEnd> MeasureClusterEnds(std::string_view utf8, const TextStyle& style, LayoutTools& tools) {
    Layouter layouter(utf8, style, tools);
    return layouter.ClusterEnds();
}

float MeasureTextWidth(std::string_view utf8, const TextStyle& style, LayoutTools& tools) {
    Layouter layouter(utf8, style, tools);
    float widest = 0;
    // With wrapping off, only mandatory breaks end a line. Measuring to line.end instead of
    // contentEnd is what counts the trailing spaces.
    for (const LineRange& line : layouter.BreakLines(std::numeric_limits<float>::infinity(), false))
        widest = std::max(widest, layouter.Measure(line.first, line.end));
    return widest;
}

} // namespace tq
