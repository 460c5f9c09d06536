/*
 * Checks text entry at two levels. The table-driven cases call a TextEditor directly and compare
 * its text and caret, covering Thai clusters, length limits and character filtering. The frame
 * tests load two fields into a world, queue typed text, keys and compositions on the input object,
 * and step the world so the focused field takes them in. Probe objects record change and
 * end-of-edit events in order, so a missing or repeated notification fails the comparison.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/input_field.h"
#include "platform/ui/text_editor.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::UiProbe;

// One scripted edit: the limit and content type are set first, then the steps run on an empty
// editor, and the final text and caret are compared.
struct EditCase {
    const char* name;
    // Counted in code points; the cases that pass 0 have no limit applied.
    int limit;
    InputContentType type;
    std::function<void(TextEditor&)> steps;
    std::string text;
    // A byte offset into the UTF-8 text, not a character index. Each Thai code point takes three
    // bytes, so the caret after two of them is 6.
    size_t caret;
};

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, KeepsThaiClustersWholeAndCountsCodePoints) {
    const EditCase& c = GetParam();
    TextEditor editor;
    editor.characterLimit = c.limit;
    editor.contentType = c.type;
    // The limit and type must be in place before this call, because text is filtered and cut as it
    // is inserted.
    c.steps(editor);
    EXPECT_EQ(editor.Text(), c.text);
    EXPECT_EQ(editor.Caret(), c.caret);
}

// ท ี ่ : a consonant with a vowel and a tone mark above it, three code points of three bytes.
INSTANTIATE_TEST_SUITE_P(Cases, Editing,
                         ::testing::Values(EditCase{"backspace_takes_the_last_mark", 0, InputContentType::Standard,
                                                    [](TextEditor& e) {
                                                        e.Insert("ที่");
                                                        // Backspace works by code point, unlike the arrows
                                                        // and Delete: only the tone mark goes, taking the
                                                        // text from 9 bytes to 6.
                                                        e.Backspace();
                                                    },
                                                    "ที", 6},
                                           EditCase{"arrows_step_over_whole_clusters", 0, InputContentType::Standard,
                                                    [](TextEditor& e) {
                                                        e.Insert("กี่ข");
                                                        // The text is 12 bytes in two clusters of 9 and 3,
                                                        // so the caret goes from 12 to 9 and then to 0,
                                                        // never stopping between a consonant and its marks.
                                                        e.Left(false);
                                                        e.Left(false);
                                                    },
                                                    "กี่ข", 0},
                                           EditCase{"delete_takes_a_whole_cluster", 0, InputContentType::Standard,
                                                    [](TextEditor& e) {
                                                        e.Insert("กี่ข");
                                                        e.Home(false);
                                                        // From the start, one Delete removes the consonant
                                                        // with both marks, 9 bytes, and the caret stays at
                                                        // 0.
                                                        e.Delete();
                                                    },
                                                    "ข", 0},
                                           EditCase{"typing_inside_a_selection_replaces_it", 0,
                                                    InputContentType::Standard,
                                                    [](TextEditor& e) {
                                                        e.Insert("ฟันดี");
                                                        e.End(false);
                                                        // The selection runs from byte 15 back to byte 9.
                                                        // Inserting 6 new bytes in its place puts the caret
                                                        // at 15 again.
                                                        e.Left(true); // ดี is one cluster
                                                        e.Insert("ผุ");
                                                    },
                                                    "ฟันผุ", 15},
                                           EditCase{"limit_counts_code_points_not_bytes", 5, InputContentType::Standard,
                                                    [](TextEditor& e) {
                                                        e.Insert("สวัสดีครับ"); // the fifth code point would split ดี
                                                        // The first insert stopped after four code points
                                                        // (12 bytes) to keep the next cluster whole, which
                                                        // leaves room for one more. So x enters, y does not,
                                                        // and the caret is at 13.
                                                        e.Insert("xy");
                                                    },
                                                    "สวัสx", 13},
                                           EditCase{"limit_makes_room_for_the_selection", 2, InputContentType::Standard,
                                                    [](TextEditor& e) {
                                                        e.Insert("ab");
                                                        e.SelectAll();
                                                        // The two selected characters are discounted before
                                                        // the limit is applied; otherwise the full field
                                                        // would accept nothing. Two of the three new letters
                                                        // then fit.
                                                        e.Insert("xyz");
                                                    },
                                                    "xy", 2},
                                           EditCase{"integer_keeps_digits_thai_digits_and_a_leading_minus", 0,
                                                    InputContentType::IntegerNumber,
                                                    [](TextEditor& e) {
                                                        // The letter is dropped and the Thai digit is stored
                                                        // as an ASCII 3, giving -123. The second minus is
                                                        // refused because it is not at the start, and .5
                                                        // adds only its 5.
                                                        e.Insert("-1a2๓");
                                                        e.Insert("-");
                                                        e.Insert(".5");
                                                    },
                                                    "-1235", 5},
                                           EditCase{"control_characters_never_enter", 0, InputContentType::Standard,
                                                    [](TextEditor& e) { e.Insert("a\tb\nc\x7f"); }, "abc", 3},
                                           EditCase{"set_text_cuts_to_the_limit", 3, InputContentType::Standard,
                                                    [](TextEditor& e) { e.SetText("ที่นี่"); }, "ที่", 9}),
                         [](const ::testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

TEST(Editing, PasswordsShowOneStarPerCluster) {
    TextEditor editor;
    editor.contentType = InputContentType::Password;
    // Four code points but two clusters, so two stars: marks above a consonant do not add to the
    // visible length.
    editor.Insert("ที่a");
    EXPECT_EQ(editor.Shown(), "**");
}

// Scene shared by the frame tests. With the 1280 by 720 screen, the age field is centred at (640,
// 460) and the name field at (640, 260), which is where the tests tap. Changes and ends go to
// separate probes so each sequence can be compared on its own.
const char* kFields = R"({ "objects": [
  { "id": "changes", "components": [ { "class": "UiProbe" } ] },
  { "id": "ends", "components": [ { "class": "UiProbe" } ] },
  { "id": "canvas", "components": [ { "class": "Canvas" } ] },
  { "id": "age", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [0, 100], "sizeDelta": [300, 64] }, { "class": "UiImage" },
      { "class": "InputField", "textComponent": "age.text", "placeholder": "age.hint", "characterLimit": 3,
        "contentType": "IntegerNumber",
        "onValueChanged": [ { "target": "changes", "operation": "Name" } ],
        "onEndEdit": [ { "target": "ends", "operation": "Name" } ] } ] },
  { "id": "age.text", "parent": "age", "components": [
      { "class": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0] },
      { "class": "TextLabel", "alignment": "MiddleLeft", "wrap": false } ] },
  { "id": "age.hint", "parent": "age", "components": [
      { "class": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0] },
      { "class": "TextLabel", "text": "อายุ" } ] },
  { "id": "name", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [0, -100], "sizeDelta": [400, 64] }, { "class": "UiImage" },
      { "class": "InputField", "textComponent": "name.text", "characterLimit": 10 } ] },
  { "id": "name.text", "parent": "name", "components": [
      { "class": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1] }, { "class": "TextLabel" } ] } ] })";

TEST(InputFieldFrames, TypingEditingAndEndingAsTheChildDoesIt) {
    TestWorld world;
    world.Load(kFields);
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    world.Step();
    auto& changes = world.Find("changes")->GetComponent<UiProbe>()->calls;
    auto& ends = world.Find("ends")->GetComponent<UiProbe>()->calls;
    InputField& age = *world.Find("age")->GetComponent<InputField>();
    TextLabel& shown = *world.Find("age.text")->GetComponent<TextLabel>();
    TextLabel& hint = *world.Find("age.hint")->GetComponent<TextLabel>();
    // The hint shows while the field is empty and is switched off once there is text.
    EXPECT_TRUE(hint.enabled);

    uitest::Tap(world, {640, 460});
    EXPECT_TRUE(age.IsFocused());
    EXPECT_TRUE(world.runtime.input.TextInputWanted());

    world.runtime.input.AddTypedText("1");
    world.Step();
    // Both filters apply to one batch: x is not a digit, and after 2 and 3 the limit of 3 is
    // reached, so 4 and 5 are dropped. The whole batch raises a single change event, Name 123.
    world.runtime.input.AddTypedText("2x345");
    world.Step();
    EXPECT_EQ(age.text, "123");
    EXPECT_EQ(shown.text, "123");
    EXPECT_FALSE(hint.enabled);
    // The key is held for one step and released before the next, which must remove exactly one
    // digit.
    world.PressKey("backspace");
    world.Step();
    world.ReleaseKey("backspace");
    world.Step();
    EXPECT_EQ(changes, (std::vector<std::string>{"Name 1", "Name 123", "Name 12"}));
    EXPECT_TRUE(ends.empty());

    // A press elsewhere ends the edit.
    uitest::Tap(world, {100, 100});
    EXPECT_FALSE(age.IsFocused());
    EXPECT_FALSE(world.runtime.input.TextInputWanted());
    EXPECT_EQ(ends, (std::vector<std::string>{"Name 12"}));

    // Code changes notify too: SetText at once, a plain assignment on the next frame.
    age.SetText("1");
    age.text = "9";
    world.Step();
    EXPECT_EQ(changes, (std::vector<std::string>{"Name 1", "Name 123", "Name 12", "Name 1", "Name 9"}));

    // Return ends editing as well.
    uitest::Tap(world, {640, 460});
    world.PressKey("return");
    world.Step();
    world.ReleaseKey("return");
    EXPECT_FALSE(age.IsFocused());
    EXPECT_EQ(ends.back(), "Name 9");
}

TEST(InputFieldFrames, ThaiAndTheInputMethodsCompositionShowInTheLabel) {
    TestWorld world;
    world.Load(kFields);
    world.Step();
    InputField& name = *world.Find("name")->GetComponent<InputField>();
    TextLabel& shown = *world.Find("name.text")->GetComponent<TextLabel>();
    // The name field sits 200 below the age field, so its centre is at y 260.
    uitest::Tap(world, {640, 460 - 200});
    ASSERT_TRUE(name.IsFocused());

    world.runtime.input.AddTypedText("แปรงฟัน");
    world.Step();
    // Composed text is provisional: the label shows it after the typed text, but the field's own
    // text must not change until it arrives as typed input.
    world.runtime.input.SetComposition("ดี", 2);
    world.Step();
    EXPECT_EQ(name.text, "แปรงฟัน");
    EXPECT_EQ(shown.text, "แปรงฟันดี");
    // The caret, a selection and the composition's underline draw over the field.
    EXPECT_FALSE(uitest::QuadsOf(uitest::DrawList(world), &name).empty());

    world.runtime.input.SetComposition("", 0);
    world.runtime.input.AddTypedText("ดีมาก"); // 5 code points; 3 fit under the limit of 10
    world.Step();
    // Seven code points were already there, so the limit of 10 admits three more: the
    // two-code-point cluster and one consonant.
    EXPECT_EQ(name.text, "แปรงฟันดีม");
    EXPECT_EQ(shown.text, name.text);
}

} // namespace
} // namespace tq
