/*
 * Runs the title screen as a player would use it, from the first press through the profile fields
 * to the start button, and checks the sound button separately. The Title fixture loads one JSON
 * scene in which buttons and fields call TitleEvent operations by name; tests tap, type and step
 * time, then read the static profile, the recorded sounds and the counters raised by the event
 * chains. Time moves only when the world is stepped, so the order and length of the steps decide
 * what a test sees.
 */
#include <gtest/gtest.h>

#include <string>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "flow/sound_options.h"
#include "flow/title_event.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::Tap;

// The title scene as content wires it: two pages, the prompt, the profile controls
// bound to TitleEvent, three chains that count their runs in global variables 1
// (boy to girl), 2 (girl to boy) and 3 (leave) and then wait, and the corner buttons.
constexpr const char* kTitleScene = R"({ "objects": [
  { "id": "canvas", "components": [ { "class": "Canvas" } ] },
  { "id": "title", "components": [ { "class": "SoundPlayer" },
      { "class": "TitleEvent", "mobile": MOBILE, "titleTxt": "prompt", "pageObj": ["titlePage", "profilePage"],
        "ageText": "age", "mobileText": "แตะเพื่อเริ่ม", "touchSound": "sounds/click.wav",
        "selectCharSound": "sounds/select.wav", "startGameSound": "sounds/start.wav",
        "playernameInputf": "name", "partnernameInputf": "partner", "dropdownselection": "kind",
        "boyToGirl": "b2g", "girlToBoy": "g2b", "changeSceneEv": "leave",
        "arrangeButton": ["sound", "exit", "corner"] } ] },
  { "id": "titlePage", "parent": "canvas" },
  { "id": "prompt", "parent": "titlePage", "components": [ { "class": "RectLayout" },
      { "class": "TextLabel", "text": "คลิกเพื่อเริ่ม" } ] },
  { "id": "profilePage", "parent": "canvas" },
  { "id": "boy", "parent": "profilePage", "components": [
      { "class": "RectLayout", "anchoredPosition": [-400, 200], "sizeDelta": [200, 80] }, { "class": "UiImage" },
      { "class": "Button", "onClick": [ { "target": "title", "operation": "SetToBoy" } ] } ] },
  { "id": "girl", "parent": "profilePage", "components": [
      { "class": "RectLayout", "anchoredPosition": [-400, 80], "sizeDelta": [200, 80] }, { "class": "UiImage" },
      { "class": "Button", "onClick": [ { "target": "title", "operation": "SetToGirl" } ] } ] },
  { "id": "age", "parent": "profilePage", "components": [
      { "class": "RectLayout", "anchoredPosition": [200, 200], "sizeDelta": [300, 60] }, { "class": "UiImage" },
      { "class": "InputField", "text": "5",
        "onValueChanged": [ { "target": "title", "operation": "SetPlayerAge" } ],
        "onEndEdit": [ { "target": "title", "operation": "CheckPlayerAge" } ] } ] },
  { "id": "name", "parent": "profilePage", "components": [
      { "class": "RectLayout", "anchoredPosition": [200, 100], "sizeDelta": [300, 60] }, { "class": "UiImage" },
      { "class": "InputField", "onValueChanged": [ { "target": "title", "operation": "SetName" } ] } ] },
  { "id": "partner", "parent": "profilePage", "components": [
      { "class": "RectLayout", "anchoredPosition": [200, 0], "sizeDelta": [300, 60] }, { "class": "UiImage" },
      { "class": "InputField", "onEndEdit": [ { "target": "title", "operation": "SetPartnerName" } ] } ] },
  { "id": "kind", "parent": "profilePage", "components": [
      { "class": "RectLayout", "anchoredPosition": [200, -100], "sizeDelta": [300, 60] }, { "class": "UiImage" },
      { "class": "Dropdown", "options": ["ผู้ปกครอง", "คุณครู", "อื่นๆ"],
        "onValueChanged": [ { "target": "title", "operation": "SetTypePartner" } ] } ] },
  { "id": "start", "parent": "profilePage", "components": [
      { "class": "RectLayout", "anchoredPosition": [0, -280], "sizeDelta": [200, 80] }, { "class": "UiImage" },
      { "class": "Button", "onClick": [ { "target": "title", "operation": "ChangeScene" } ] } ] },
  { "id": "sound", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [480, 300], "sizeDelta": [80, 80] } ] },
  { "id": "exit", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [580, 300], "sizeDelta": [80, 80] },
      { "class": "CheckisButtonExit" } ] },
  { "id": "corner", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [580, 300], "sizeDelta": [80, 80] } ] },
  { "id": "b2g", "components": [ { "class": "EventActivator", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlVariable", "intVar": 1, "math": "Plus", "intVar2": 1 },
      { "class": "EventSetting", "type": "Wait", "floatVar": 0.5 } ] },
  { "id": "g2b", "components": [ { "class": "EventActivator", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlVariable", "intVar": 2, "math": "Plus", "intVar2": 1 },
      { "class": "EventSetting", "type": "Wait", "floatVar": 0.5 } ] },
  { "id": "leave", "components": [ { "class": "EventActivator", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlVariable", "intVar": 3, "math": "Plus", "intVar2": 1 },
      { "class": "EventSetting", "type": "Wait", "floatVar": 1 } ] }
] })";

// Loads the title scene for one build kind and offers the actions of a player. The constructor
// steps once, so the title has started before a test acts.
struct Title {
    TestWorld world;
    TitleEvent* title = nullptr;

    explicit Title(bool mobile = false) {
        std::string scene = kTitleScene;
        // The marker stands without quotes in the JSON so that it can become a boolean; 6 is its
        // length. The search is case-sensitive and so passes over the keys mobile and mobileText.
        scene.replace(scene.find("MOBILE"), 6, mobile ? "true" : "false");
        world.Load(scene);
        EXPECT_EQ(world.LogText(), "");
        title = world.Find("title")->GetComponent<TitleEvent>();
        world.Step();
    }
    // Reads the object's own flag and not that of its parent, so the prompt can be judged even
    // after its page is hidden.
    bool Shown(const char* id) { return world.Find(id)->ActiveSelf(); }
    int Plays(const char* clip) { return world.runtime.audio.CountPlays(clip); }
    // Nothing in the scene is wired to turn the page, so the tap goes to a bare screen point and
    // TitleEvent has to notice the press itself.
    void ToProfilePage() { Tap(world, {640, 650}); }
    void Press(const char* id) { Tap(world, uitest::MiddleOf(world, id)); }
    void Type(const char* field, const std::string& text) {
        // The tap gives the field the focus; keys and text that follow go to it.
        Press(field);
        // Clears what the field held, one character for each press. Four are enough for the texts
        // replaced here, the longest being two characters such as 00; a longer old text would
        // leave a rest in front of the new one.
        for (int i = 0; i < 4; ++i) {
            world.PressKey("backspace");
            world.Step();
            // The key has to be let go, with a step in between, before the next round can count as
            // a new press.
            world.ReleaseKey("backspace");
            world.Step();
        }
        world.runtime.input.AddTypedText(text);
        world.Step();
        // Return ends the edit. The age check and the partner's name hang on onEndEdit, so without
        // it neither would run.
        world.PressKey("return");
        world.Step();
        world.ReleaseKey("return");
        world.Step();
    }
};

TEST(TitleScreen, FirstPressTurnsToTheProfilePageOnceAndThePromptStopsBlinking) {
    Title t;
    EXPECT_TRUE(t.Shown("titlePage"));
    EXPECT_FALSE(t.Shown("profilePage"));
    // The prompt flips every 0.35 s, the first time 0.35 s after the start.
    t.world.StepSeconds(0.30);
    EXPECT_TRUE(t.Shown("prompt"));
    // 0.40 s after the start the flip at 0.35 s has hidden the prompt; another 0.35 s leads past
    // the flip at 0.70 s, which shows it again.
    t.world.StepSeconds(0.10);
    EXPECT_FALSE(t.Shown("prompt"));
    t.world.StepSeconds(0.35);
    EXPECT_TRUE(t.Shown("prompt"));

    t.ToProfilePage();
    EXPECT_EQ(t.title->page, 1);
    EXPECT_FALSE(t.Shown("titlePage"));
    EXPECT_TRUE(t.Shown("profilePage"));
    EXPECT_EQ(t.Plays("sounds/click.wav"), 1);
    // Goes past the flip due at 1.05 s, which hides the prompt. If the blinking went on, the flip
    // at 1.40 s would show it again.
    t.world.StepSeconds(0.4);
    EXPECT_FALSE(t.Shown("prompt"));
    // Looks after every frame, because a single look at the end could fall into a hidden phase of
    // a prompt that still blinks.
    for (int i = 0; i < 50; ++i) {
        t.world.Step();
        ASSERT_FALSE(t.Shown("prompt")) << "hidden for good once the profile page shows";
    }

    t.ToProfilePage();
    t.Press("start");
    EXPECT_EQ(t.Plays("sounds/click.wav"), 1) << "later presses play nothing";
}

TEST(TitleScreen, FigureButtonsIgnoreTheFigureAlreadyChosenAndCancelTheOtherChain) {
    Title t;
    t.ToProfilePage();
    // A reference, so the later checks read the live counters and not a copy taken here.
    auto& runs = EventSetting::globalInt;
    EventActivator* boyToGirl = t.world.Find("b2g")->GetComponent<EventActivator>();
    EventActivator* girlToBoy = t.world.Find("g2b")->GetComponent<EventActivator>();

    // Gender starts at 0, the boy, so this press changes nothing.
    t.Press("boy");
    EXPECT_EQ(t.Plays("sounds/select.wav"), 0) << "the boy is already chosen";
    EXPECT_EQ(runs[2], 0);

    t.Press("girl");
    // The second press finds the girl already chosen, so sound and counter stay at 1.
    t.Press("girl");
    EXPECT_EQ(TitleEvent::gender, 1);
    EXPECT_EQ(t.Plays("sounds/select.wav"), 1);
    EXPECT_EQ(runs[1], 1);
    // The chain counts first and then waits half a second. That wait keeps it running across the
    // next tap, so the test can see that it is ended early and did not finish by itself.
    EXPECT_TRUE(boyToGirl->eventRunning);

    t.Press("boy");
    EXPECT_EQ(TitleEvent::gender, 0);
    EXPECT_FALSE(boyToGirl->eventRunning) << "ended before the other chain starts";
    EXPECT_TRUE(girlToBoy->eventRunning);
    EXPECT_EQ(runs[2], 1);

    // Straight back: the girl chain was ended, so it runs again at once.
    t.Press("girl");
    EXPECT_EQ(runs[1], 2);
    // One sound for each real change: girl, boy, girl. The two ignored presses add none.
    EXPECT_EQ(t.Plays("sounds/select.wav"), 3);
}

TEST(TitleScreen, StartPlaysEveryPressButTheLeavingChainRunsOnce) {
    Title t;
    t.ToProfilePage();
    t.Press("start");
    // Comes while the leaving chain is still in its wait of one second. The sound plays again, but
    // the chain does not start over, so its counter stays at 1.
    t.Press("start");
    EXPECT_EQ(t.Plays("sounds/start.wav"), 2);
    EXPECT_EQ(EventSetting::globalInt[3], 1);
}

TEST(TitleScreen, AgeFieldHoldsTextAndOnlyEmptyOrZeroBecomeOne) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    Title t;
    t.ToProfilePage();
    InputField* age = t.world.Find("age")->GetComponent<InputField>();
    // The rule is about text, not value: 00 is also zero as a number but is kept, and a word is
    // kept as well. Only the empty text and a single 0 turn into 1.
    for (const Case& c : {Case{"", "1"}, Case{"0", "1"}, Case{"00", "00"}, Case{"5", "5"}, Case{"12", "12"},
                          Case{"เจ็ด", "เจ็ด"}}) {
        SCOPED_TRACE(c.typed);
        t.Type("age", c.typed);
        EXPECT_EQ(age->text, c.kept);
        EXPECT_EQ(TitleEvent::age, c.kept) << "the field's own change notice carries the corrected text";
        // The last logged line must be the kept text too, so for a typed 0 it is 1.
        EXPECT_EQ(t.world.LogLines().back(), c.kept);
    }
}

TEST(TitleScreen, NamesAreKeptAsTypedAndTheCompanionKindIsTheChosenIndex) {
    Title t;
    t.ToProfilePage();
    // The spaces at both ends are part of the check.
    t.Type("name", " มานี ");
    t.Type("partner", "ครูใจดี");
    EXPECT_EQ(TitleEvent::playername, " มานี ") << "no trimming";
    EXPECT_EQ(TitleEvent::partnername, "ครูใจดี");

    // The list has to be opened first; the option pressed next is found by an object name that the
    // scene text does not contain.
    t.Press("kind");
    t.Press("Item 2");
    // Indexes count from zero, so 2 is the third option. It also differs from the starting value
    // 0, which lets the check below tell an untouched kind from one set back.
    EXPECT_EQ(TitleEvent::PartnerType, 2);

    // Without the list linked the operation leaves the kind alone.
    t.title->dropdownselection.Reset();
    t.title->SetTypePartner();
    EXPECT_EQ(TitleEvent::PartnerType, 2);
}

TEST(TitleScreen, KeyboardBuildsHideTheExitButtonAndTouchBuildsKeepItWithTheirPrompt) {
    struct Case {
        bool mobile;
        bool exitShown;
        const char* prompt;
        float soundX;
    };
    for (const Case& c : {Case{false, false, "คลิกเพื่อเริ่ม", 580}, Case{true, true, "แตะเพื่อเริ่ม", 480}}) {
        SCOPED_TRACE(c.mobile);
        // Starts from the opposite value, so the expected one can only come from the title's own
        // flag.
        TitleEvent::isMobile = !c.mobile;
        Title t(c.mobile);
        EXPECT_EQ(TitleEvent::isMobile, c.mobile);
        EXPECT_EQ(t.Shown("exit"), c.exitShown);
        EXPECT_EQ(t.world.Find("prompt")->GetComponent<TextLabel>()->text, c.prompt);
        // With the exit button hidden, the sound button moves from 480 to 580, the place of the
        // corner object. With the exit button kept, it stays at 480.
        EXPECT_FLOAT_EQ(t.world.Find("sound")->GetComponent<RectLayout>()->AnchoredPosition().x, c.soundX);
    }
}

TEST(TitleScreen, SoundButtonMutesAndRestoresTheRunsVolume) {
    TestWorld world;
    world.Load(R"({ "objects": [ { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "button", "parent": "canvas", "components": [
        { "class": "RectLayout", "sizeDelta": [100, 100] }, { "class": "UiImage", "id": "icon" },
        { "class": "SoundOptions", "muteOff": "art/btn_sound_on.png", "muteOn": "art/btn_sound_off.png", "icon": "icon" },
        { "class": "Button", "onClick": [ { "target": "button", "operation": "ToggleVoice" } ] } ] } ] })");
    ASSERT_EQ(world.LogText(), "");
    world.Step();
    auto* options = world.Find("button")->GetComponent<SoundOptions>();
    auto* icon = world.Find("button")->GetComponent<UiImage>();
    // A reference to the volume of the audio system, used both to read what the button did and to
    // set values below.
    float& volume = world.runtime.audio.listenerVolume;
    EXPECT_EQ(icon->sprite, options->muteOff);

    // The button has no offset, so it lies in the middle of the screen.
    Tap(world, {640, 360});
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(icon->sprite, options->muteOn);
    Tap(world, {640, 360});
    EXPECT_EQ(volume, 1);
    EXPECT_EQ(icon->sprite, options->muteOff);

    // On start the icon follows the volume: on from 0.9 up.
    for (float v : {0.5f, 0.9f}) {
        volume = v;
        SoundOptions& fresh = *world.Create("again").AddComponent<SoundOptions>();
        // The fields are filled before the step, because the icon is chosen when the component
        // starts.
        fresh.muteOff = options->muteOff;
        fresh.muteOn = options->muteOn;
        fresh.icon = Link<UiImage>(icon);
        world.Step();
        EXPECT_EQ(icon->sprite, v >= 0.9f ? options->muteOff : options->muteOn) << v;
    }
}

} // namespace
} // namespace tq
