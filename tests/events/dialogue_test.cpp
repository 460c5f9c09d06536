/*
 * Plays dialogue steps through real event chains and checks typing, presses and hand-over frame by
 * frame. MakeBox lays out a hidden dialogue box, Say turns it into a step, and MakeChain puts that
 * step in a chain, usually followed by a SetFlag step. That flag is the probe: it stays off while
 * the dialogue holds the chain and turns on once the chain moves past it. Tests step one frame
 * before activating a chain, then drive it with Press or a touch.
 */
#include <gtest/gtest.h>

#include "events/animate_text.h"
#include "platform/engine/runtime.h"
#include "platform/text/grapheme.h"
#include "support/chain_builder.h"
#include "support/chain_flags.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// A dialogue box as a scene lays it out: box, speaker name, two pictures, text label.
struct Box {
    UiImage* box;
    TextLabel* name;
    UiImage* left;
    UiImage* right;
    TextLabel* text;
};

// The objects start hidden, so a test can tell that the step itself opened them. The prefix keeps
// names apart when one world holds two boxes.
Box MakeBox(TestWorld& world, const std::string& prefix = "") {
    auto image = [&](const std::string& name) {
        SceneObject& o = world.Create(prefix + name);
        o.SetActive(false);
        return o.AddComponent<UiImage>();
    };
    auto label = [&](const std::string& name) {
        SceneObject& o = world.Create(prefix + name);
        o.SetActive(false);
        return o.AddComponent<TextLabel>();
    };
    // Braced initialisers run left to right, so the objects are created in field order.
    return {image("box"), label("name"), image("left"), image("right"), label("text")};
}

// Captures by value because the setup runs after this call has returned. The Box holds raw
// pointers, so its objects must outlive the setup.
StepSetup Say(const Box& b, std::string text, std::string speaker = "ฟันดี") {
    return [=](EventSetting& s) {
        s.type = ParametersType::Dialogue;
        s.message = text;
        s.stringVar = speaker;
        s.showText = Link<TextLabel>(b.text);
        s.nameText = Link<TextLabel>(b.name);
        s.textBoxVar = Link<UiImage>(b.box);
        s.imageVar = Link<UiImage>(b.left);
        s.imageVar2 = Link<UiImage>(b.right);
        // The two pictures get different tints, so a step that swapped them would fail the colour
        // checks.
        s.colorVar = {1, 0.5f, 0.5f, 1};
        s.colorVar3 = {0.5f, 0.5f, 1, 1};
    };
}

// Steps frames until the label stops changing, writing down each text it showed.
std::vector<std::string> TypedSteps(TestWorld& world, TextLabel& label, int frames) {
    // Runs the full number of frames given, so the count must cover the whole text. At about four
    // frames a cluster, 200 frames leave room for some 50 clusters. A text is added only when it
    // differs from the last one, and the first frame's text is added whatever it is.
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        world.Step();
        if (seen.empty() || seen.back() != label.text) seen.push_back(label.text);
    }
    return seen;
}

// Holds the key for exactly one frame and releases it afterwards, so two calls in a row count as
// two separate presses.
void Press(TestWorld& world, const std::string& key) {
    world.PressKey(key);
    world.Step();
    world.ReleaseKey(key);
}

TEST(Dialogue, OpensTheBoxAndTypesLetterByLetterOnUnscaledTime) {
    TestWorld world;
    Box b = MakeBox(world);
    Chain chain = MakeChain(world, "c", SC::None, {Say(b, "abc"), SetFlag(0, true)});
    world.Step();
    // Scaled time stands still from here on, so typing that used it would not get past the empty
    // text.
    world.runtime.SetTimeScale(0);
    chain.activator->ActivateEvent();
    EXPECT_FALSE(Flag(0)) << "a dialogue waits for the reader";
    for (SceneObject* o :
         {&b.box->Object(), &b.name->Object(), &b.left->Object(), &b.right->Object(), &b.text->Object()})
        EXPECT_TRUE(o->ActiveSelf()) << o->name;
    EXPECT_EQ(b.name->text, "ฟันดี");
    EXPECT_EQ(b.left->color, (Color{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(b.right->color, (Color{0.5f, 0.5f, 1, 1}));

    // 0.02 s frames and 0.05 s between letters: a letter every fourth frame, paused or not.
    std::vector<std::string> seen;
    std::vector<int> frameOf;
    for (int frame = 1; frame <= 16; ++frame) {
        world.Step();
        // The first frame is recorded because the list is still empty, which is why frame 1 stands
        // for the empty label and the letters follow at 4, 8 and 12.
        if (seen.empty() || seen.back() != b.text->text) {
            seen.push_back(b.text->text);
            frameOf.push_back(frame);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "ab", "abc"}));
    EXPECT_EQ(frameOf, (std::vector<int>{1, 4, 8, 12}));
    auto* typer = b.text->Object().GetComponent<AnimateText>();
    ASSERT_NE(typer, nullptr);
    // Typing must be over before the press below; otherwise that press would complete the text
    // instead of closing the box.
    EXPECT_FALSE(typer->Typing());

    Press(world, "return");
    EXPECT_TRUE(Flag(0)) << "the press after typing closes the box and the chain goes on in that frame";
    for (SceneObject* o :
         {&b.box->Object(), &b.name->Object(), &b.left->Object(), &b.right->Object(), &b.text->Object()})
        EXPECT_FALSE(o->ActiveSelf()) << o->name;
}

TEST(Dialogue, ThaiTypesOneClusterAtATimeSoNoMarkShowsAlone) {
    TestWorld world;
    Box b = MakeBox(world);
    // Tone marks above vowels above, a vowel below, SARA AM, a leading vowel and a mark.
    const std::string text = "ที่นี่น้ำดื่มสะอาดไหม ครู่หนึ่ง";
    Chain chain = MakeChain(world, "c", SC::None, {Say(b, text)});
    world.Step();
    chain.activator->ActivateEvent();
    std::vector<std::string> seen = TypedSteps(world, *b.text, 200);
    std::vector<std::string> expected;
    // Counts up to and including the number of clusters: n clusters give n + 1 texts, from the
    // empty prefix to the whole text.
    for (size_t k = 0; k <= GraphemeCount(text); ++k) expected.emplace_back(GraphemePrefix(text, k));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.back(), text);
    EXPECT_EQ(b.text->Object().GetComponent<AnimateText>()->Typed(), static_cast<int>(GraphemeCount(text)));
    // These are three code points but one cluster; typing by code point would show the bare
    // consonant first.
    EXPECT_EQ(seen[1], "ที่") << "the first step shows the consonant with its vowel and tone mark";
}

TEST(Dialogue, FirstPressCompletesSecondClosesAndATapCounts) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&)> press;
    };
    const Case cases[] = {
        {"e", [](TestWorld& w) { Press(w, "e"); }},
        {"space (Jump)", [](TestWorld& w) { Press(w, "space"); }},
        {"tap (Fire1)",
         [](TestWorld& w) {
             // The touch is down for one frame and then lifted, the same shape as Press gives a
             // key.
             w.runtime.input.SetTouch({640, 100}, true);
             w.Step();
             w.runtime.input.SetTouch({640, 100}, false);
         }},
    };
    for (const Case& c : cases) {
        // A new world for each case; the checks rely on flag 0 being off again at the start of it.
        TestWorld world;
        Box b = MakeBox(world);
        Chain chain = MakeChain(world, "c", SC::None, {Say(b, "สวัสดีจ้ะ เด็กๆ"), SetFlag(0, true)});
        world.Step();
        chain.activator->ActivateEvent();
        // Six frames are enough for about one cluster of this text, so the first press lands in
        // the middle of typing.
        world.Step(6);
        c.press(world);
        EXPECT_EQ(b.text->text, "สวัสดีจ้ะ เด็กๆ") << c.name << ": the first press shows the whole text";
        EXPECT_FALSE(Flag(0)) << c.name;
        world.Step(3);
        c.press(world);
        EXPECT_TRUE(Flag(0)) << c.name << ": the second press hands on";
        EXPECT_FALSE(b.text->Object().ActiveSelf()) << c.name;
    }
}

TEST(Dialogue, EmptyTextEndsTypingAfterOneDelay) {
    TestWorld world;
    Box b = MakeBox(world);
    Chain chain = MakeChain(world, "c", SC::None, {Say(b, "", ""), SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    // One frame here and one inside Press make 0.04 s, still short of the 0.05 s delay. The empty
    // text therefore counts as typing when the first press arrives, and a second press is needed
    // to close the box.
    world.Step();
    EXPECT_TRUE(b.name->Object().ActiveSelf()) << "an empty name still shows its label";
    EXPECT_EQ(b.name->text, "");
    Press(world, "e");
    EXPECT_FALSE(Flag(0)) << "a press while the empty text types only ends the typing";
    Press(world, "e");
    EXPECT_TRUE(Flag(0));
}

TEST(Dialogue, TwoDialoguesOnOneLabelAndTheClosingPressDoesNotRushTheNext) {
    TestWorld world;
    Box b = MakeBox(world);
    Chain chain = MakeChain(world, "c", SC::None, {Say(b, "หนึ่ง"), Say(b, "สอง"), Say(b, "สาม"), SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    // A second label shown after the first, so its typer runs later in every frame.
    Box other = MakeBox(world, "other ");
    other.text->Object().SetActive(true);
    auto* otherTyper = other.text->Object().AddComponent<AnimateText>();
    // Points the third step at the other box after the chain is built, which works because the
    // step is not read until the chain reaches it.
    Say(other, "สาม")(*chain.steps[2]);

    // Three clusters are typed by about frame 12, so after 40 frames the press closes the dialogue
    // rather than completing it.
    world.Step(40);
    EXPECT_EQ(b.text->text, "หนึ่ง");
    Press(world, "e");
    auto* typer = b.text->Object().GetComponent<AnimateText>();
    // The same typer serves both dialogues; its source tells which step it will hand on when
    // closed.
    EXPECT_EQ(typer->source.Get(), chain.steps[1]);
    EXPECT_TRUE(b.text->Object().ActiveSelf());
    EXPECT_TRUE(typer->Typing()) << "the press that closed the first dialogue leaves the second typing";
    // A press that also reached the new dialogue would have shown the whole word at once.
    EXPECT_NE(b.text->text, "สอง");
    world.Step(40);
    EXPECT_EQ(b.text->text, "สอง");
    Press(world, "e");
    EXPECT_EQ(otherTyper->source.Get(), chain.steps[2]);
    EXPECT_TRUE(otherTyper->Typing()) << "nor does it rush a dialogue on a label that reads input later";
    EXPECT_EQ(world.LogText(), "");
}

TEST(Dialogue, WithoutATextLabelItSaysSoAndTheChainGoesOn) {
    TestWorld world;
    Box b = MakeBox(world);
    Chain chain = MakeChain(world, "c", SC::None,
                            {[&](EventSetting& s) {
                                 Say(b, "หาย")(s);
                                 // Say fills in the complete step first, then the text link alone
                                 // is emptied, so the missing label is the one thing wrong with
                                 // it.
                                 s.showText = Link<TextLabel>();
                             },
                             SetFlag(0, true)},
                            /*freeze=*/true);
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_EQ(world.LogLines(), std::vector<std::string>{"You didn't Text source yet"});
    // No frame has run since activation: the step logs and hands on inside the call.
    EXPECT_TRUE(Flag(0));
    EXPECT_FALSE(b.box->Object().ActiveSelf()) << "no box without its text";
    EXPECT_FALSE(EventActivator::globalFreeze) << "the player is not left frozen";
}

TEST(AnimateText, WithoutALabelPressesStillCloseTheDialogue) {
    TestWorld world;
    SceneObject& holder = world.Create("holder");
    auto* typer = holder.AddComponent<AnimateText>();
    // The long wait keeps the chain in step 0, so only the typer's closing press can turn the flag
    // on within this test.
    Chain chain = MakeChain(world, "c", SC::None, {WaitFor(100), SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    // A typer set up by hand for the waiting step, on an object with no label.
    typer->source = Link<EventSetting>(chain.steps[0]);
    typer->StartAnimate("ก");
    world.Step();
    EXPECT_EQ(world.LogLines(), std::vector<std::string>{"AnimateText on 'holder' has no text label to type into"});
    // With nothing to type into, the two-press rule still holds: the first press ends the typing
    // and the second hands the source step on.
    Press(world, "e");
    EXPECT_FALSE(Flag(0));
    Press(world, "e");
    EXPECT_TRUE(Flag(0));
}

} // namespace
} // namespace tq
