#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/grapheme.h"
#include "platform/text/utf8.h"

namespace tq {
namespace {

std::vector<std::string> Clusters(std::string_view text) {
    std::vector<size_t> b = GraphemeBoundaries(text);
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < b.size(); ++i) out.emplace_back(text.substr(b[i], b[i + 1] - b[i]));
    return out;
}

TEST(Grapheme, ClustersKeepMarksWithTheirLetter) {
    struct Case {
        std::string text;
        std::vector<std::string> clusters;
    };
    const Case cases[] = {
        {"ที่", {"ที่"}},
        {"น้ำ", {"น้ำ"}}, // SARA AM stays with the consonant and tone
        {"กิ๊ก", {"กิ๊", "ก"}},
        {"กา", {"ก", "า"}}, // SARA AA is a letter of its own
        {"เด็ก", {"เ", "ด็", "ก"}},
        {"\u0E48ก", {"\u0E48", "ก"}}, // a mark can start only the text itself
        {"e\u0301a", {"e\u0301", "a"}},
        {"\r\nx\n", {"\r\n", "x", "\n"}},
        {"🦷❤️", {"🦷", "❤️"}},                     // variation selector
        {"👍🏽!", {"👍🏽", "!"}},                       // skin tone
        {"👨‍👩‍👧ก", {"👨‍👩‍👧", "ก"}}, // ZWJ sequence
        {"🇹🇭🇯🇵", {"🇹🇭", "🇯🇵"}},                                 // flags pair up
        {"a\u200Db", {"a\u200D", "b"}},                         // ZWJ joins only pictographs
        {"\xff\xe0\xb8", {"\xff", "\xe0", "\xb8"}},             // broken UTF-8: one byte each
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clusters(c.text), c.clusters) << c.text;
        EXPECT_EQ(GraphemeCount(c.text), c.clusters.size()) << c.text;
    }
    EXPECT_EQ(GraphemeBoundaries("ที่ดี"), (std::vector<size_t>{0, 9, 15}));
    EXPECT_EQ(GraphemeBoundaries(""), (std::vector<size_t>{0}));
}

TEST(Grapheme, PrefixShowsWholeClusters) {
    // The typewriter shows a text one cluster at a time.
    std::string text = "น้ำปี่🦷";
    EXPECT_EQ(GraphemePrefix(text, 0), "");
    EXPECT_EQ(GraphemePrefix(text, 1), "น้ำ");
    EXPECT_EQ(GraphemePrefix(text, 2), "น้ำปี่");
    EXPECT_EQ(GraphemePrefix(text, 3), text);
    EXPECT_EQ(GraphemePrefix(text, 99), text);
}

TEST(Utf8, CountsAndTruncatesWithoutSplitting) {
    EXPECT_EQ(CodePointCount(""), 0u);
    EXPECT_EQ(CodePointCount("ที่"), 3u);
    EXPECT_EQ(CodePointCount("a🦷"), 2u);
    EXPECT_EQ(CodePointCount("\xf0\x9f\xa6"), 3u); // truncated sequence: each byte counts

    struct Case {
        std::string text;
        size_t limit;
        std::string kept;
    };
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"ที่ดี", 5, "ที่ดี"},
        {"ที่ดี", 4, "ที่"}, // the limit falls between ด and its vowel: ด goes too
        {"ที่ดี", 3, "ที่"},
        {"ที่ดี", 2, ""}, // never a consonant with half its marks
        {"ก🦷", 1, "ก"},
        {"👨‍👩‍👧x", 4, ""},
        {"👨‍👩‍👧x", 6, "👨‍👩‍👧x"},
        {"ab", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateCodePoints(c.text, c.limit), c.kept) << c.text << " " << c.limit;
}

TEST(Utf8, DecodesMalformedInputAsReplacement) {
    const std::string bad[] = {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80", "\xe0\xb8"};
    for (const auto& text : bad) {
        size_t pos = 0;
        EXPECT_EQ(DecodeUtf8(text, pos), kReplacementCharacter);
        EXPECT_EQ(pos, 1u);
    }
    std::string roundTrip;
    for (char32_t c : {U'ก', U'a', U'🦷', U'\u00e9'}) AppendUtf8(roundTrip, c);
    EXPECT_EQ(roundTrip, "กa🦷é");
}

} // namespace
} // namespace tq
