#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/rich_text.h"

namespace tq {
namespace {

TEST(RichText, TagsChangeTheLookOfTheirStretch) {
    TextAttributes base;
    base.color = {0, 0, 0, 1};
    base.size = 20;
    StyledText t =
        ParseRichText("a<b>b<i>c</i></b><color=#FF000080>d</color><size=40>e</size><color=red>f", base, true);
    EXPECT_EQ(t.text, "abcdef");
    ASSERT_EQ(t.spans.size(), 6u);
    EXPECT_FALSE(t.spans[0].attributes.bold);
    EXPECT_TRUE(t.spans[1].attributes.bold);
    EXPECT_FALSE(t.spans[1].attributes.italic);
    EXPECT_TRUE(t.spans[2].attributes.bold && t.spans[2].attributes.italic);
    EXPECT_EQ(t.spans[3].attributes.color, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(t.spans[4].attributes.size, 40);
    EXPECT_EQ(t.spans[4].attributes.color, base.color);
    EXPECT_EQ(t.spans[5].attributes.color, (Color{1, 0, 0, 1})); // left open to the end

    // Offsets map back to the string with its tags.
    EXPECT_EQ(t.SourceOfStart(1), 4u); // "b" after "<b>"
    EXPECT_EQ(t.SourceOfEnd(3), 9u);   // after "c", before "</i></b>"
    EXPECT_EQ(t.SourceOfEnd(6), 72u);
}

TEST(RichText, UnknownOrBrokenTagsStayAsText) {
    const std::string shownAsIs[] = {
        "<u>x</u>",
        "<color=#12345>x",
        "<color=#GG0000>x",
        "<color=nope>x",
        "<size=0>x",
        "<size=-3>x",
        "<size=abc>x",
        "<size=9999>x",
        "</b>x",
        "<b=1>x",
        "a < b > c",
        "<b",
        "x<",
        "<<>>",
        "</color>",
    };
    for (const auto& text : shownAsIs) {
        StyledText t = ParseRichText(text, {}, true);
        EXPECT_EQ(t.text, text);
        for (const auto& span : t.spans) EXPECT_EQ(span.attributes, TextAttributes{}) << text;
    }
    // A stray '<' before a real tag does not hide the tag.
    EXPECT_EQ(ParseRichText("<<b>x</b>", {}, true).text, "<x");
    // Without rich text, tags are plain text.
    EXPECT_EQ(ParseRichText("<b>x</b>", {}, false).text, "<b>x</b>");
}

} // namespace
} // namespace tq
