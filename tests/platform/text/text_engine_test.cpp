/*
 * Lays out real strings and checks the result from three sides: the lines (byte ranges, widths,
 * tops, baselines), the pixels of the picture, and the engine's counts of shapings and cached
 * blocks. Engine wraps a TextEngine and gathers its log lines, so a test can demand an exact
 * message or none. Pixel checks go through AlphaAt, Ink and AddedInk, which boil a picture down to
 * a bounding box and a pixel count. Where a test must know whether a word fits, it asks
 * MeasureWidth on the same engine instead of assuming font metrics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/text/char_class.h"
#include "platform/text/grapheme.h"
#include "platform/text/text_engine.h"
#include "platform/text/utf8.h"

namespace tq {
namespace {

// Outside the picture counts as transparent, which lets AddedInk look up shifted rows without
// checking them first. Alpha is the fourth byte of a pixel: in a picture 10 wide, (3, 2) is read
// at (2 * 10 + 3) * 4 + 3 = 95.
int AlphaAt(const ImageData& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

// Starts inside out, so the first Add sets all four edges. A box with no pixels keeps right and
// bottom at -1 and left and top at INT_MAX, so its edges mean nothing until pixels has been
// checked.
struct InkBox {
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1, pixels = 0;
    void Add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        ++pixels;
    }
};

// Counts pixels more than half opaque; the faint rims of smoothed glyphs stay out and don't widen
// the box.
InkBox Ink(const ImageData& image) {
    InkBox box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (AlphaAt(image, x, y) > 128) box.Add(x, y);
    return box;
}

// Ink that `with` has and `without` lacks, the two laid on the same baseline.
InkBox AddedInk(const TextBlock& with, const TextBlock& without) {
    // Rows are matched by baseline because a mark may make one line taller than the other. With
    // baselines at 40 and 35 the shift is 5, and row 20 of `with` is compared with row 15 of
    // `without`.
    int shift = static_cast<int>(with.lines[0].baseline - without.lines[0].baseline);
    InkBox box;
    // The two limits lie well apart: a pixel must be over 128 here and under 32 there. Edges that
    // are merely smoothed a little differently in the two pictures don't count as added ink.
    for (int y = 0; y < with.image->height; ++y)
        for (int x = 0; x < with.image->width; ++x)
            if (AlphaAt(*with.image, x, y) > 128 && AlphaAt(*without.image, x, y - shift) < 32) box.Add(x, y);
    return box;
}

// Line offsets are bytes into the string handed to Layout, with `end` one past the last byte of
// the line.
std::string LineText(std::string_view text, const TextBlock::Line& line) {
    return std::string(text.substr(line.begin, line.end - line.begin));
}

// The log sink captures `this`, so an Engine must stay at the address where it was built; the
// helpers take it by reference.
struct Engine {
    explicit Engine(TextEngine::Options options = {}) : engine(std::move(options)) {
        engine.SetLogSink([this](const std::string& line) { log.push_back(line); });
    }
    TextEngine engine;
    std::vector<std::string> log;
};

// Byte offsets where each word of `words` starts in their concatenation.
std::vector<size_t> WordStarts(const std::vector<std::string>& words) {
    // The total length goes in as well, so the end of the text counts as a boundary: words of 2
    // and 3 bytes give 0, 2, 5.
    std::vector<size_t> starts;
    size_t at = 0;
    for (const auto& w : words) starts.push_back(at), at += w.size();
    starts.push_back(at);
    return starts;
}

TEST(TextEngine, ThaiLinesBreakAtWordBoundariesAndFillEachLine) {
    Engine e;
    const std::vector<std::string> sentences[] = {
        {"ฟัน", "ของ", "หนู", "ต้อง", "แปรง", "ทุก", "วัน", "นะ", "จ๊ะ"},
        {"แปรง", "ฟัน", "🦷 ", "Brush ", "your ", "teeth ", "ทุก", "วัน", "นะ"},
    };
    TextStyle style;
    for (const auto& words : sentences) {
        std::string text;
        for (const auto& w : words) text += w;
        std::vector<size_t> starts = WordStarts(words);
        // Each width tried is at least that of the widest word, so no word ever has to be cut, and
        // every line must begin at one of `starts`.
        float widestWord = 0;
        for (const auto& w : words) widestWord = std::max(widestWord, e.engine.MeasureWidth(w, style));
        for (float extra : {0.0f, 17.0f, 40.0f, 75.0f, 120.0f, 190.0f, 280.0f}) {
            float width = widestWord + extra;
            auto block = e.engine.Layout(text, style, width);
            ASSERT_FALSE(block->lines.empty());
            for (size_t i = 0; i < block->lines.size(); ++i) {
                const auto& line = block->lines[i];
                std::string where = text + " at " + std::to_string(width) + ": " + LineText(text, line);
                EXPECT_TRUE(std::count(starts.begin(), starts.end(), line.begin)) << where;
                EXPECT_LE(line.width, width + 0.5f) << where;
                // The last line may be short, so only the lines before it are tested for being
                // full.
                if (i + 1 == block->lines.size()) {
                    EXPECT_EQ(line.end, text.size()) << where;
                    continue;
                }
                EXPECT_EQ(line.end, block->lines[i + 1].begin) << where;
                // The next word would not have fitted on this line.
                size_t nextEnd = *std::upper_bound(starts.begin(), starts.end(), line.end);
                // A line that isn't the last ends where a word starts, so upper_bound finds the
                // end of the following word: with starts 0, 9, 18 and a line ending at 9, `longer`
                // reaches to 18. Its trailing spaces are cut off because they don't count towards
                // a line's width; a word whose space alone sticks out would still have fitted.
                std::string longer = text.substr(line.begin, nextEnd - line.begin);
                while (!longer.empty() && longer.back() == ' ') longer.pop_back();
                EXPECT_GT(e.engine.MeasureWidth(longer, style), width) << where;
            }
        }
    }
    EXPECT_TRUE(e.log.empty());
}

TEST(TextEngine, NoLineStartsWithACombiningMark) {
    Engine e;
    const std::string texts[] = {"น้ำที่ปี่กิ๊กน้ำที่ปี่กิ๊ก", "ฟันของหนูต้องแปรงทุกวันนะจ๊ะ", "ปิ๊ปิ๊ปิ๊ปิ๊ปิ๊ปิ๊", "e\u0301e\u0301e\u0301 🦷🦷"};
    TextStyle style;
    for (const auto& text : texts) {
        // The smallest widths have no room for a word, so lines have to be cut inside words, which
        // is where a mark could be parted from its letter.
        for (float width : {1.0f, 6.0f, 13.0f, 21.0f, 34.0f, 47.0f, 64.0f, 90.0f, 131.0f}) {
            auto block = e.engine.Layout(text, style, width);
            std::string joined;
            for (const auto& line : block->lines) {
                // An empty line would leave no character to decode below, so the test stops here
                // if it meets one.
                ASSERT_LT(line.begin, line.end) << text << " at " << width;
                // DecodeUtf8 moves the position it is given, hence a copy of line.begin.
                size_t pos = line.begin;
                char32_t first = DecodeUtf8(text, pos);
                EXPECT_FALSE(IsCombiningMark(first)) << text << " at " << width << ": " << LineText(text, line);
                joined += LineText(text, line);
            }
            // These texts hold no line feeds, so the lines put end to end must give back every
            // byte.
            EXPECT_EQ(joined, text); // nothing lost, nothing doubled
        }
    }
}

// Ink of the tone mark against ink of the upper vowel under it: with the Thai script
// set, the tone sits above the vowel.
struct Stack {
    // Each form drops one more mark than the one before. Taking withoutTone from word leaves the
    // ink of the tone, and taking withoutVowel from withoutTone leaves the ink of the vowel.
    std::string word, withoutTone, withoutVowel;
};
const Stack kStacks[] = {
    {"ที่", "ที", "ท"},
    {"ปี่", "ปี", "ป"},
    {"น้ำ", "นำ", "น"}, // the tone goes above SARA AM's ring
    {"กิ๊ก", "กิก", "กก"},
};

// Lays the three forms out at width 0, which sets no limit, so each stays on one line. The tone's
// rows are counted in the picture of the whole word and the vowel's in that of the word without
// its tone, so the comparison relies on both having their baseline on the same row. `detail` is
// filled in whether the check passes or not.
bool ToneAboveVowel(TextEngine& engine, const std::string& font, const Stack& s, std::string& detail) {
    TextStyle style;
    style.font = font;
    style.size = 48;
    auto full = engine.Layout(s.word, style, 0);
    auto noTone = engine.Layout(s.withoutTone, style, 0);
    auto noVowel = engine.Layout(s.withoutVowel, style, 0);
    InkBox tone = AddedInk(*full, *noTone);
    InkBox vowel = AddedInk(*noTone, *noVowel);
    detail = font + " " + s.word + ": tone rows " + std::to_string(tone.top) + ".." + std::to_string(tone.bottom) +
             ", vowel rows " + std::to_string(vowel.top) + ".." + std::to_string(vowel.bottom);
    // The pixel counts come first for a reason: two empty boxes would compare -1 with INT_MAX and
    // pass as a tone above a vowel. More than 20 pixels also keeps a few stray ones from passing
    // for a mark.
    return tone.pixels > 20 && vowel.pixels > 20 && tone.bottom < vowel.top;
}

TEST(TextEngine, ToneMarksStackAboveUpperVowels) {
    Engine thai;
    TextEngine::Options options;
    // The second engine is the control. It differs in this one option, so a difference between the
    // counts comes from the script setting.
    options.thaiScript = false;
    Engine noScript(options);
    int collisionsWithoutScript = 0;
    for (const std::string font : {"Loma", "NotoSansThai"}) {
        for (const Stack& s : kStacks) {
            std::string detail;
            EXPECT_TRUE(ToneAboveVowel(thai.engine, font, s, detail)) << detail;
            if (!ToneAboveVowel(noScript.engine, font, s, detail)) ++collisionsWithoutScript;
        }
    }
    // The same measure finds the fault the script setting prevents: without it the tone
    // of น้ำ runs into SARA AM's ring in both fonts.
    EXPECT_GE(collisionsWithoutScript, 2);
}

// Blocks are compared by address. `first` is held throughout, so a newly made block can't turn up
// at the same address and look like a cache hit.
TEST(TextEngine, UnchangedLabelIsShapedOnce) {
    Engine e;
    TextStyle style;
    auto first = e.engine.Layout("สวัสดีจ้ะ", style, 200);
    EXPECT_EQ(e.engine.Layout("สวัสดีจ้ะ", style, 200), first); // the very same block
    EXPECT_EQ(e.engine.Cached("สวัสดีจ้ะ", style, 200), first);
    EXPECT_EQ(e.engine.ShapeCount(), 1u);

    // Any change of text, style or width is a new layout.
    TextStyle red = style;
    red.color = {1, 0, 0, 1};
    EXPECT_NE(e.engine.Layout("สวัสดีจ้ะ", red, 200), first);
    EXPECT_NE(e.engine.Layout("สวัสดีจ้ะ", style, 201), first);
    EXPECT_NE(e.engine.Layout("สวัสดีจ๊ะ", style, 200), first);
    // One shaping for the first request and one each for the colour, the width and the changed
    // tone mark. The repeats added nothing.
    EXPECT_EQ(e.engine.ShapeCount(), 4u);
    EXPECT_EQ(e.engine.Cached("ไม่เคย", style, 200), nullptr);

    // Values content may get wrong still hit: every unlimited width is the same request.
    TextStyle odd = style;
    // NaN is not equal to itself, so a cache that compared sizes with a plain == would miss on
    // each of the requests below.
    odd.size = std::nanf("");
    auto a = e.engine.Layout("ก", odd, 0);
    EXPECT_EQ(e.engine.Layout("ก", odd, -5), a);
    EXPECT_EQ(e.engine.Layout("ก", odd, std::numeric_limits<float>::infinity()), a);
    // Just one more than before: the three unlimited widths shared a single shaping, and asking
    // Cached for an unknown text shaped nothing.
    EXPECT_EQ(e.engine.ShapeCount(), 5u);
    EXPECT_GT(a->size.y, 0);
}

TEST(TextEngine, CacheKeepsTheMostRecentlyUsed) {
    TextEngine::Options options;
    options.cacheEntries = 2;
    Engine e(options);
    TextStyle style;
    auto lay = [&](const char* text) { e.engine.Layout(text, style, 100); };
    lay("ก");
    lay("ข");
    lay("ก"); // hit; ข is now the oldest
    lay("ค"); // drops ข
    EXPECT_EQ(e.engine.ShapeCount(), 3u);
    EXPECT_EQ(e.engine.CachedCount(), 2u);
    EXPECT_NE(e.engine.Cached("ก", style, 100), nullptr);
    EXPECT_EQ(e.engine.Cached("ข", style, 100), nullptr);

    // A byte budget too small for any picture: nothing is kept, every layout still works.
    TextEngine::Options tiny;
    // Sixteen bytes hold four RGBA pixels, less than the picture of any letter.
    tiny.cacheBytes = 16;
    Engine t(tiny);
    EXPECT_NE(t.engine.Layout("ก", style, 100)->image, nullptr);
    t.engine.Layout("ก", style, 100);
    // The same request was shaped twice because the first block was not kept.
    EXPECT_EQ(t.engine.ShapeCount(), 2u);
    EXPECT_EQ(t.engine.CachedCount(), 0u);
}

TEST(TextEngine, EmojiRunsKeepTheirColoursBesideThaiText) {
    Engine e;
    TextStyle style; // black text
    auto block = e.engine.Layout("ฟัน🪥สะอาด", style, 0);
    const ImageData& image = *block->image;
    InkBox coloured, black;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // Skips see-through rims, whose colour says little about the glyph itself.
            if (p[3] < 200) continue;
            // The spread tells colour from grey: (220, 60, 90) has a spread of 160 and counts as
            // coloured, (10, 10, 10) has 0 and counts as black. No pixel can be both, since black
            // keeps every channel below 40. Mid greys are in neither box.
            int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            if (spread > 100) coloured.Add(x, y);
            if (p[0] < 40 && p[1] < 40 && p[2] < 40) black.Add(x, y);
        }
    }
    EXPECT_GT(coloured.pixels, 100);
    EXPECT_GT(black.pixels, 100);
    // The 128-pixel picture is scaled to the text: about one em, inside the line.
    int emojiHeight = coloured.bottom - coloured.top + 1;
    EXPECT_GT(emojiHeight, 20);
    EXPECT_LE(emojiHeight, static_cast<int>(block->lines[0].height));
    EXPECT_LE(coloured.bottom, static_cast<int>(block->lines[0].baseline) + 10);
    EXPECT_GT(coloured.left, black.left);   // drawn after ฟัน
    EXPECT_LT(coloured.right, black.right); // and before สะอาด
    EXPECT_TRUE(e.log.empty());
}

// The emoji face has one bitmap size; every text size scales it anew, whatever size of
// emoji was drawn first.
TEST(TextEngine, EmojiTakeTheSizeAskedWhateverWasDrawnBefore) {
    // Returns the right edge of the ink, not its exact width; any gap left of the glyph is
    // included. The block is a temporary, but it lives until the return expression is done, so Ink
    // can still read its picture.
    auto emojiWidth = [](Engine& e, float size) {
        TextStyle style;
        style.size = size;
        return Ink(*e.engine.Layout("🦷", style, 0)->image).right;
    };
    Engine fresh;
    const int alone = emojiWidth(fresh, 32);
    Engine used;
    const int small = emojiWidth(used, 16);
    EXPECT_EQ(emojiWidth(used, 32), alone);
    // Double the size should give double the extent. The slack of 3 covers rounding to whole
    // pixels: with small at 17, anything from 31 to 37 passes.
    EXPECT_NEAR(alone, 2 * small, 3);
    EXPECT_EQ(emojiWidth(used, 16), small);
}

// Five stars that fit on a line are never split across two, even where the words around
// them wrap.
TEST(TextEngine, ARowOfStarsStaysOnOneLine) {
    Engine e;
    TextStyle style;
    style.size = 24;
    const std::string stars = "⭐⭐⭐⭐⭐";
    const std::string text = "เก่งมาก ได้" + stars + "เลย";
    const float starsWidth = e.engine.MeasureWidth(stars, style);
    // The third width ends just after the second star, so filling the line as far as it goes would
    // split the row. The first two leave the stars little or moderate room of their own.
    for (float width : {starsWidth + 4, starsWidth + 40, e.engine.MeasureWidth("เก่งมาก ได้⭐⭐", style)}) {
        SCOPED_TRACE(width);
        auto block = e.engine.Layout(text, style, width);
        // Counts lines with at least one star. Exactly one such line, holding the whole row, means
        // that no star went elsewhere.
        int holding = 0;
        for (const auto& line : block->lines)
            if (LineText(text, line).find("⭐") != std::string::npos) {
                ++holding;
                EXPECT_NE(LineText(text, line).find(stars), std::string::npos) << LineText(text, line);
            }
        EXPECT_EQ(holding, 1);
    }
    EXPECT_TRUE(e.log.empty());
}

TEST(TextEngine, MissingFontIsReportedOnceAndTextStillDrawn) {
    Engine e;
    TextStyle style;
    style.font = "NoSuchFont";
    auto block = e.engine.Layout("สวัสดี", style, 0);
    // A different text, so this can't come from the cache; the missing font is met again and still
    // adds no second message.
    e.engine.Layout("ลาก่อน", style, 0);
    ASSERT_EQ(e.log.size(), 1u);
    EXPECT_EQ(e.log[0], "Font 'NoSuchFont' is not installed; drawing the text with Loma instead");
    EXPECT_GT(Ink(*block->image).pixels, 100);

    // With no font anywhere there is nothing to draw, but a block all the same.
    TextEngine::Options nowhere;
    nowhere.fontDirectories = {"/nonexistent/fonts"};
    Engine bare(nowhere);
    auto empty = bare.engine.Layout("สวัสดี", TextStyle{}, 100);
    ASSERT_NE(empty->image, nullptr);
    EXPECT_EQ(empty->lines.size(), 1u);
    EXPECT_EQ(Ink(*empty->image).pixels, 0);
    // Two messages are expected here, and the text of the second is checked.
    ASSERT_EQ(bare.log.size(), 2u);
    EXPECT_NE(bare.log[1].find("No font files found in /nonexistent/fonts"), std::string::npos);
}

TEST(TextEngine, LinesAlignWithinTheWidthLeavingTrailingSpacesOut) {
    Engine e;
    struct Case {
        TextAlign align;
        float left; // as a share of the free room
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, 0},  {TextAlign::MiddleCenter, 0.5f}, {TextAlign::LowerRight, 1},
        {TextAlign::UpperRight, 1}, {TextAlign::LowerCenter, 0.5f},  {static_cast<TextAlign>(42), 0},
    };
    TextStyle style;
    // Measured without the spaces, then compared with the width of a line that ends in three of
    // them.
    float word = e.engine.MeasureWidth("แปรงฟัน", style);
    for (const auto& c : cases) {
        style.align = c.align;
        auto block = e.engine.Layout("แปรงฟัน   ", style, 300);
        ASSERT_EQ(block->lines.size(), 1u);
        const auto& line = block->lines[0];
        EXPECT_EQ(block->size.x, 300);
        EXPECT_FLOAT_EQ(line.width, word);
        // With a word 80 wide in 300 the free room is 220, so the line starts at 0, 110 or 220.
        // The unknown alignment 42 falls back to the left.
        EXPECT_NEAR(line.left, (300 - word) * c.left, 1.0f);
        InkBox ink = Ink(*block->image);
        // The ink gets more slack than the line because a glyph's drawn edge seldom sits exactly
        // at the start or end of its advance.
        EXPECT_NEAR(ink.left, line.left, 4);
        EXPECT_NEAR(ink.right, line.left + line.width, 4);
    }
}

TEST(TextEngine, LineFeedsEmptyTextAndNoWrap) {
    Engine e;
    TextStyle style;
    // Three feeds make four lines: the carriage return and feed count as one break, the next feed
    // leaves an empty line, and the last one opens another after ข.
    std::string text = "ก\r\n\nข\n";
    auto block = e.engine.Layout(text, style, 300);
    ASSERT_EQ(block->lines.size(), 4u);
    const std::string expected[] = {"ก", "", "ข", ""};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(LineText(text, block->lines[i]), expected[i]);
    float step = block->lines[1].top - block->lines[0].top;
    EXPECT_GT(step, 0);
    EXPECT_FLOAT_EQ(block->lines[3].top, 3 * step); // empty lines are as tall as the others
    EXPECT_EQ(block->size.y, std::ceil(4 * step));

    style.lineSpacing = 1.5f;
    EXPECT_FLOAT_EQ(e.engine.Layout(text, style, 300)->lines[1].top, 1.5f * step);

    // Uses a fresh TextStyle because `style` now has a line spacing of 1.5, while `step` was
    // measured with the default.
    auto empty = e.engine.Layout("", TextStyle{}, 300);
    ASSERT_EQ(empty->lines.size(), 1u);
    EXPECT_EQ(empty->size, (Vec2{300, std::ceil(step)}));
    EXPECT_EQ(empty->image->width * empty->image->height * 4, static_cast<int>(empty->image->rgba.size()));

    TextStyle oneLine;
    // Without wrapping, the width of 50 neither breaks the line nor clips the block, which grows
    // to the line's width rounded up.
    oneLine.wrap = false;
    auto wide = e.engine.Layout("ฟันของหนูต้องแปรงทุกวันนะจ๊ะ", oneLine, 50);
    ASSERT_EQ(wide->lines.size(), 1u);
    EXPECT_GT(wide->lines[0].width, 50);
    EXPECT_EQ(wide->size.x, std::ceil(wide->lines[0].width));
}

TEST(TextEngine, RichTextTagsReachThePixels) {
    Engine e;
    TextStyle style;
    style.richText = true;
    std::string text = "ฟัน<color=#FF0000>แดง</color><b>หนา</b>";
    auto block = e.engine.Layout(text, style, 0);
    ASSERT_EQ(block->lines.size(), 1u);
    EXPECT_EQ(block->lines[0].begin, 0u);
    EXPECT_EQ(block->lines[0].end, text.size() - 4); // the line ends before the closing tag
    int red = 0;
    const auto& rgba = block->image->rgba;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i + 3] > 200 && rgba[i] > 200 && rgba[i + 1] < 60 && rgba[i + 2] < 60) ++red;
    EXPECT_GT(red, 50);

    // Bold comes from Loma-Bold: more ink than the same word in regular.
    auto bold = e.engine.Layout("<b>หนาหนา</b>", style, 0);
    auto regular = e.engine.Layout("หนาหนา", style, 0);
    // Whole-number arithmetic for a tenth more ink: if regular has 1000 pixels, bold needs more
    // than 1100.
    EXPECT_GT(Ink(*bold->image).pixels, Ink(*regular->image).pixels * 11 / 10);

    // Broken tags and broken UTF-8 are drawn as they come.
    auto broken = e.engine.Layout("<color=#zz>ก\xff\xe0</b><size=abc>", style, 80);
    std::string joined;
    for (const auto& line : broken->lines) joined += LineText("<color=#zz>ก\xff\xe0</b><size=abc>", line);
    EXPECT_EQ(joined, "<color=#zz>ก\xff\xe0</b><size=abc>");
    EXPECT_TRUE(e.log.empty());
}

} // namespace
} // namespace tq
