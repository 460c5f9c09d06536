#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/line_breaks.h"
#include "platform/text/thai_word_breaker.h"

namespace tq {
namespace {

// The text cut at every place a line may end.
std::vector<std::string> Pieces(std::string_view text) {
    ThaiWordBreaker thai;
    std::vector<std::string> pieces;
    size_t from = 0;
    for (const LineBreak& b : FindLineBreaks(text, thai)) {
        pieces.emplace_back(text.substr(from, b.pos - from));
        from = b.pos;
    }
    pieces.emplace_back(text.substr(from));
    return pieces;
}

TEST(LineBreaks, ThaiBreaksBetweenWords) {
    ASSERT_TRUE(ThaiWordBreaker().Ready());
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"ฟันของหนูต้องแปรงทุกวันนะจ๊ะ", {"ฟัน", "ของ", "หนู", "ต้อง", "แปรง", "ทุก", "วัน", "นะ", "จ๊ะ"}},
        {"แปรงฟันวันละสองครั้ง", {"แปรง", "ฟัน", "วัน", "ละ", "สอง", "ครั้ง"}},
        {"เด็กๆ ชอบกินผลไม้", {"เด็กๆ ", "ชอบ", "กิน", "ผลไม้"}},
        // Latin by spaces, emoji on both sides of a run but never inside it, nothing
        // before closing or after opening punctuation, after a hyphen only between letters.
        {"Hello (world)! ฟัน🦷สวย 😀😀 a-b 3-4 end.",
         {"Hello ", "(world)! ", "ฟัน", "🦷", "สวย ", "😀😀 ", "a-", "b ", "3-4 ", "end."}},
        {"ได้★★★★★เลย⭐⭐⭐", {"ได้", "★★★★★", "เลย", "⭐⭐⭐"}},
        {"ก  \nข\u200Bค", {"ก  \n", "ข\u200B", "ค"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
}

TEST(LineBreaks, LineFeedsAreMandatory) {
    ThaiWordBreaker thai;
    auto breaks = FindLineBreaks("ab\r\ncd\n", thai);
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_EQ(breaks[0].pos, 4u);
    EXPECT_TRUE(breaks[0].mandatory);
    EXPECT_EQ(breaks[1].pos, 7u); // the end of the text: an empty line follows
    EXPECT_TRUE(breaks[1].mandatory);
}

} // namespace
} // namespace tq
