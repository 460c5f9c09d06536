/*
 * Plays rounds of the tooth-cleaning game through simulated pointer input and checks hit points,
 * bar, effects, sounds and log lines. CleaningScene turns a CleaningSetup into scene text, and
 * Cleaning loads that text into a world stepping at 60 frames a second and offers the gestures. A
 * full round goes from Begin through ChooseTool and Wipe to the fallen stains, then to fluoride
 * held over the teeth, then to the end chain. The tests call Begin before their first gesture.
 * Game8Event::press, TitleEvent::isMobile and EventSetting::globalInt are static, so they are not
 * tied to one scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/fluoride.h"
#include "minigames/game8_event.h"
#include "minigames/toothbrush_game8.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Has to match the intVar of the "end" object in the scene text, because Ends reads this slot.
constexpr int kEndRuns = 13; // the end chain counts its runs in this global variable

// hp is the number of strokes the stain takes, and useTool is the number of the tool that wears
// it. x and y are offsets from the canvas centre.
struct Stain {
    std::string id;
    int hp;
    int useTool;
    float x, y;
};

// Icons are numbered from 0, so four of them cover tools 1 to 3. Setting teeth to 0 leaves the
// level without a fluoride phase.
struct CleaningSetup {
    std::vector<Stain> stains;
    int teeth = 2;
    int toolIcons = 4;
};

std::string Rect(float x, float y, float size) {
    return R"({ "class": "RectLayout", "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "sizeDelta": [)" + std::to_string(size) + ", " + std::to_string(size) + "] }";
}

// The cleaning panel as the scene wires it: tool buttons that call SetTool, tool icons,
// the bar, stains along the top, fluoride teeth along the bottom, an end chain.
std::string CleaningScene(const CleaningSetup& setup) {
    // The canvas comes first without a trailing comma, so each later object can begin with one,
    // even when the stain or tooth list is empty.
    std::string s = R"({ "objects": [ )" + std::string(uitest::kCanvas);
    std::string icons, buttons, teeth;
    for (int t = 0; t < setup.toolIcons; ++t) {
        const std::string n = std::to_string(t);
        s += R"(, { "id": "icon)" + n + R"(", "parent": "canvas", "components": [ )" + Rect(0, 0, 60) + " ] }";
        icons += (t ? ", " : "") + std::string("\"icon") + n + "\"";
    }
    // The buttons run down the left side: tools 1, 2 and 3 sit at y 120, -10 and -140. The
    // argument is written as a bare number, not as a string.
    for (int t = 1; t <= 3; ++t) {
        const std::string n = std::to_string(t);
        s += R"(, { "id": "toolButton)" + n + R"(", "parent": "canvas", "components": [ )" +
             Rect(-560, 250 - 130.0f * static_cast<float>(t), 100) + R"(, { "class": "UiImage" },
            { "class": "Button", "onClick": [ { "target": "game", "operation": "SetTool", "argument": )" +
             n + " } ] } ] }";
        // Every entry starts with a comma because the list below opens with null. That empty slot
        // 0 puts toolButton2 at index 2, so a tool number is also its index.
        buttons += ", \"toolButton" + n + "\"";
    }
    // No stain gets an Animator, so the tests can expect a worn-out one to be gone by the end of
    // the wipe.
    for (const Stain& st : setup.stains)
        s += R"(, { "id": ")" + st.id + R"(", "parent": "canvas", "components": [ )" + Rect(st.x, st.y, 100) +
             R"(, { "class": "SoundPlayer", "clip": "sounds/scrub.wav" },
            { "class": "ToothbrushGame8", "mainEv": "game", "hp": )" +
             std::to_string(st.hp) + R"(, "useTool": )" + std::to_string(st.useTool) + R"(,
              "ParticalHolder": "effects", "FoamEffect": "Foam", "LimeEffect": "Lime" } ] })";
    for (int t = 0; t < setup.teeth; ++t) {
        const std::string n = std::to_string(t);
        s += R"(, { "id": "tooth)" + n + R"(", "parent": "canvas", "components": [ )" +
             Rect(-300 + 250.0f * static_cast<float>(t), -200, 120) +
             R"(, { "class": "UiImage" }, { "class": "Fluoride", "mainEv": "game" } ] })";
        teeth += (t ? ", " : "") + std::string("\"tooth") + n + "\"";
    }
    // The bar is written as 0.6 full, so a test that finds 0 after loading knows that the game
    // emptied it.
    s += R"(, { "id": "effects", "parent": "canvas" },
      { "id": "bar", "parent": "canvas", "components": [ )" +
         Rect(0, 320, 400) + R"(, { "class": "UiImage", "fillAmount": 0.6 } ] },
      { "id": "end", "components": [ { "class": "EventActivator", "startCondition": "None" },
          { "class": "EventSetting", "type": "ControlVariable", "intVar": 13, "math": "Plus", "intVar2": 1 } ] },
      { "id": "game", "components": [ { "class": "SoundPlayer" }, { "class": "Game8Event",
          "toolIcon": [)" +
         icons + R"(], "toolSelectionButton": [null)" + buttons + R"(], "toothObject": [)" + teeth + R"(],
          "hpBar": "bar", "endGameEvent": "end", "effectHolder": "effects", "EffectWhenDone": "Shine",
          "winSound": "sounds/win.wav", "PlaySoundWink": "sounds/sparkle.wav" } ] } ] })";
    return s;
}

struct Cleaning {
    TestWorld world{TQ_CONTENT_DIR, 1.0f / 60.0f};
    Game8Event* game = nullptr;

    explicit Cleaning(const CleaningSetup& setup, bool mobile = false) {
        // Set before the scene loads, so that the game has the right input mode from its first
        // frame.
        TitleEvent::isMobile = mobile;
        // Registered before the scene that refers to these effects by name. The object in each
        // template has the template's own name as its id, and Count searches by such names.
        for (const char* name : {"Foam", "Lime", "Shine"})
            world.runtime.TemplateFromText(name, std::string(R"({ "objects": [ { "id": ")") + name + R"(" } ] })");
        world.Load(CleaningScene(setup));
        EXPECT_EQ(world.LogText(), "");
        game = world.Find("game")->GetComponent<Game8Event>();
        world.Step();
    }
    // As the intro chain does once the guide has spoken.
    void Begin() {
        world.runtime.SendObjectMessage(*world.Find("game"), "BeginGame", MessageMode::ReceiverRequired);
        world.Step();
    }
    void ChooseTool(int tool) { uitest::Tap(world, uitest::MiddleOf(world, "toolButton" + std::to_string(tool))); }
    // One hold: from beside the stain across it `passes` times, then let go.
    void Wipe(const std::string& stain, int passes = 1) {
        const Vec2 at = uitest::MiddleOf(world, stain);
        world.MovePointer(at + Vec2(-120, 0));
        world.PressPointer();
        world.Step();
        // Each pass enters the stain and leaves it on the far side, taking two frames. With passes
        // = 3 the offsets are 0, 120, 0, -120, 0, 120. A stain reaches 50 from its middle, so 120
        // is well outside and the next entry is a new stroke.
        for (int pass = 0; pass < passes; ++pass) {
            world.MovePointer(at);
            world.Step();
            world.MovePointer(at + Vec2(pass % 2 ? -120 : 120, 0));
            world.Step();
        }
        world.ReleasePointer();
        world.Step();
    }
    // An object marked destroyed can still be in the runtime's list, so it is left out here.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& o : world.runtime.Objects()) n += o->name == name && !o->IsDestroyed() ? 1 : 0;
        return n;
    }
    int LogCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : world.LogLines()) n += l == line ? 1 : 0;
        return n;
    }
    float Opacity(int tooth) { return world.Find("tooth" + std::to_string(tooth))->GetComponent<UiImage>()->color.a; }
    bool Shown(const char* id) { return world.Find(id)->ActiveSelf(); }
    int Ends() const { return EventSetting::globalInt[kEndRuns]; }
};

// Tool 1 is in hand from the start, so the lime, which wants tool 2, keeps its 3 hp through three
// passes. The plaque is never touched and so holds back the fluoride phase.
TEST(Game8, AStainWearsOnlyUnderItsOwnToolAndFallsAfterItsLastStroke) {
    Cleaning c({.stains = {{"lime", 3, 2, 200, 100}, {"plaque", 1, 1, -200, 100}}});
    c.Begin();
    c.Wipe("lime", 3);
    EXPECT_EQ(c.world.Find("lime")->GetComponent<ToothbrushGame8>()->hp, 3) << "the brush does nothing to it";
    EXPECT_EQ(c.Count("Foam"), 0);

    c.ChooseTool(2);
    c.Wipe("lime", 2);
    EXPECT_EQ(c.world.Find("lime")->GetComponent<ToothbrushGame8>()->hp, 1);
    EXPECT_EQ(c.Count("Lime"), 2);
    // Unlike in Wipe, the pointer goes down on the stain itself and is lifted without leaving it.
    // Three frames of contact must not cost three hp.
    c.world.MovePointer(uitest::MiddleOf(c.world, "lime"));
    c.world.PressPointer();
    c.world.Step(3);
    c.world.ReleasePointer();
    c.world.Step(3);
    EXPECT_EQ(c.world.Find("lime")->GetComponent<ToothbrushGame8>()->hp, 1) << "a stroke needs the tool to leave again";
    c.Wipe("lime");
    EXPECT_EQ(c.world.Find("lime"), nullptr) << "without a controller it goes at once";
    EXPECT_EQ(c.game->CurHp(), 1);
    // The three are the two strokes of the double wipe and the final one. The passes with the
    // wrong tool and the hold are silent.
    EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/scrub.wav"), 3) << "a sound on each stroke";
    SceneObject* lime = nullptr;
    for (const auto& o : c.world.runtime.Objects())
        if (o->name == "Lime") lime = o.get();
    ASSERT_NE(lime, nullptr);
    EXPECT_EQ(lime->transform.Parent(), &c.world.Find("effects")->transform);
    // The stain's offset (200, 100) counts from the canvas centre at (640, 360), which gives (840,
    // 460).
    EXPECT_LT(Distance(lime->transform.Position(), Vec3(840, 460, 0)), 1.0f) << "on the stain";
    EXPECT_FALSE(c.game->phase2);
}

TEST(Game8, TheLastOfFourStainsStartsTheFluoridePhaseAndTheBarFillsUpAtMostABarASecondNeverShrinking) {
    Cleaning c(
        {.stains = {{"s0", 1, 1, -450, 100}, {"s1", 1, 1, -150, 100}, {"s2", 1, 1, 150, 100}, {"s3", 1, 1, 450, 100}}});
    auto* bar = c.world.Find("bar")->GetComponent<UiImage>();
    EXPECT_EQ(bar->fillAmount, 0) << "the bar starts empty";
    EXPECT_EQ(c.game->maxEnemy, 4);
    EXPECT_EQ(c.game->maxTooth, 2);
    c.Begin();

    float last = bar->fillAmount;
    // The first check spans frames that Wipe stepped unwatched, so it asks only that the bar has
    // not shrunk. Inside the loop each frame may add at most 1/60, plus a little for rounding.
    auto watch = [&](int frames) {
        EXPECT_GE(bar->fillAmount, last);
        last = bar->fillAmount;
        for (int f = 0; f < frames; ++f) {
            c.world.Step();
            EXPECT_GE(bar->fillAmount, last);
            EXPECT_LE(bar->fillAmount - last, 1.0f / 60.0f + 1e-5f);
            last = bar->fillAmount;
        }
    };
    // Each fall is worth a quarter of the bar. At a bar a second that takes 15 frames, so after 60
    // the fill has settled at 0.25, 0.5 and then 0.75.
    for (int s = 0; s < 3; ++s) {
        c.Wipe("s" + std::to_string(s));
        watch(60);
        EXPECT_NEAR(bar->fillAmount, 0.25f * static_cast<float>(s + 1), 1e-5f);
    }
    EXPECT_FALSE(c.game->phase2);

    // Fluoride held over a tooth before the phase does nothing.
    c.ChooseTool(3);
    c.world.MovePointer(uitest::MiddleOf(c.world, "tooth0"));
    c.world.PressPointer();
    // Thirty frames are more than half of a full fade, so one that began too early would show in
    // the opacity.
    watch(30);
    c.world.ReleasePointer();
    c.world.Step();
    EXPECT_EQ(c.Opacity(0), 1.0f);
    EXPECT_FALSE(c.game->onLerping);

    c.ChooseTool(1);
    c.Wipe("s3");
    EXPECT_TRUE(c.game->phase2);
    EXPECT_EQ(c.LogCount("Phase2"), 1);
    // Wipe steps four frames and this adds five. Nine frames at 1/60 bring at most 0.15 on top of
    // 0.75, so the bar cannot be full yet.
    watch(5);
    EXPECT_LT(bar->fillAmount, 1.0f) << "it fills over time, not at once";
    watch(50);
    EXPECT_EQ(bar->fillAmount, 1.0f);
}

TEST(Game8, AToothFadesIn56FramesIsCountedOnceAndTheLastToothEndsTheGameOnce) {
    Cleaning c({.stains = {{"s0", 1, 1, 0, 100}}, .teeth = 2});
    c.Begin();
    c.Wipe("s0");
    ASSERT_TRUE(c.game->phase2);
    c.ChooseTool(3);

    c.world.MovePointer(uitest::MiddleOf(c.world, "tooth0"));
    c.world.PressPointer();
    int fadingFrames = 0;
    // The limit of 120 frames keeps a tooth that never finishes from hanging the test; the checks
    // below fail instead. Counting only frames where the opacity dropped leaves out any wait
    // before or after the fade.
    for (int f = 0; f < 120 && !c.world.Find("tooth0")->GetComponent<Fluoride>()->Done(); ++f) {
        const float before = c.Opacity(0);
        c.world.Step();
        fadingFrames += c.Opacity(0) < before ? 1 : 0;
    }
    EXPECT_EQ(fadingFrames, 56);
    EXPECT_EQ(c.Opacity(0), 0.0f);
    EXPECT_EQ(c.Count("Shine"), 1);
    EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/sparkle.wav"), 1);

    // Still held over the finished tooth: nothing more is counted or logged.
    const size_t lines = c.world.LogLines().size();
    c.world.Step(30);
    EXPECT_EQ(c.world.LogLines().size(), lines);
    // CurHp counts the fallen stain and the finished tooth together, while curFluoride counts the
    // tooth alone.
    EXPECT_EQ(c.game->CurHp(), 2);
    EXPECT_EQ(c.game->curFluoride, 1);
    EXPECT_EQ(c.LogCount("gaga"), 1);
    EXPECT_EQ(c.Ends(), 0);

    // The pointer is still down from the first tooth, so sliding over is enough. Sixty frames
    // cover the 56 of a fade with four to spare.
    c.world.MovePointer(uitest::MiddleOf(c.world, "tooth1"));
    c.world.Step(60);
    c.world.ReleasePointer();
    c.world.Step();
    EXPECT_TRUE(c.game->Ended());
    EXPECT_EQ(c.Ends(), 1);
    EXPECT_EQ(c.LogCount("End Game"), 1);
    EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
    EXPECT_FALSE(c.Shown("icon3")) << "the tools are put away";
    EXPECT_EQ(TitleEvent::stage, 0) << "the stage number is the map's";
}

TEST(Game8, WithoutFluorideTeethTheFirstFallingStainEndsTheGameAndNothingWearsAfterIt) {
    Cleaning c({.stains = {{"s0", 1, 1, -200, 100}, {"s1", 2, 1, 200, 100}}, .teeth = 0});
    c.Begin();
    c.Wipe("s0");
    EXPECT_EQ(c.Ends(), 1);
    // press holds the number of the tool being held. It stays at 1 because the game ended during
    // the wipe, so the brush still counts as held in the moves below.
    EXPECT_EQ(Game8Event::press, 1) << "the release after the end is not taken";

    // The child goes on wiping with the brush held: the other stain stays as it is.
    const Vec2 at = uitest::MiddleOf(c.world, "s1");
    c.world.MovePointer(at + Vec2(-120, 0));
    c.world.PressPointer();
    c.world.Step();
    // Four entries are twice the hp of s1, so it would be gone by the end if strokes still
    // counted.
    for (int pass = 0; pass < 4; ++pass) {
        c.world.MovePointer(at);
        c.world.Step();
        c.world.MovePointer(at + Vec2(120, 0));
        c.world.Step();
    }
    EXPECT_EQ(c.world.Find("s1")->GetComponent<ToothbrushGame8>()->hp, 2);
    c.game->Clean(); // a late count, as a stain already falling would make
    c.world.Step();
    EXPECT_EQ(c.Ends(), 1);
    EXPECT_EQ(c.LogCount("End Game"), 1);
    c.world.ReleasePointer();
    c.world.Step();
}

TEST(Game8, OnATouchScreenTheToolShowsOnlyUnderTheFingerWithAMouseItAlwaysFollowsThePointer) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "touch" : "mouse");
        // Both rounds run inside one test, so static state such as press is reset to keep the
        // first from leaking into the second.
        ResetProcessState();
        Cleaning c({.stains = {{"s0", 3, 1, 0, 100}}}, mobile);
        auto colour = [&](int tool) {
            return c.world.Find("toolButton" + std::to_string(tool))->GetComponent<UiImage>()->color;
        };
        // Tool 1 is chosen from the start, which tints its button white and button 2 black. The
        // icons stay hidden until BeginGame with either kind of input.
        EXPECT_EQ(colour(1), (Color{1, 1, 1, 1}));
        EXPECT_EQ(colour(2), (Color{0, 0, 0, 1}));
        for (const char* icon : {"icon1", "icon2", "icon3"}) EXPECT_FALSE(c.Shown(icon));
        c.Begin();
        EXPECT_EQ(c.Shown("icon1"), !mobile);

        const Vec2 somewhere(300, 500);
        c.world.MovePointer(somewhere);
        c.world.Step();
        if (!mobile) {
            EXPECT_LT(Distance(c.world.Find("icon1")->transform.Position(), Vec3(300, 500, 0)), 0.01f);
        }

        c.ChooseTool(2);
        EXPECT_EQ(colour(2), (Color{1, 1, 1, 1}));
        EXPECT_EQ(colour(1), (Color{0, 0, 0, 1}));
        EXPECT_FALSE(c.Shown("icon1"));
        EXPECT_EQ(c.Shown("icon2"), !mobile);

        // ChooseTool left the pointer on the button, so it has to move away before the press.
        c.world.MovePointer(somewhere);
        c.world.PressPointer();
        c.world.Step();
        EXPECT_TRUE(c.Shown("icon2"));
        EXPECT_EQ(Game8Event::press, 2);
        c.world.MovePointer(somewhere + Vec2(40, -30));
        c.world.Step();
        EXPECT_LT(Distance(c.world.Find("icon2")->transform.Position(), Vec3(340, 470, 0)), 0.01f);
        c.world.ReleasePointer();
        c.world.Step();
        EXPECT_EQ(Game8Event::press, 0);
        EXPECT_EQ(c.Shown("icon2"), !mobile);
    }
}

// Two icons are icon0 and icon1, so tool 3 has a button but no icon. With no stains, a plain share
// of cleaned stains would be 0 / 0, which is NaN in floating point.
TEST(Game8, ABarWithoutStainsAndShortToolListsNeitherDivideByZeroNorReachPastTheList) {
    Cleaning c({.stains = {}, .teeth = 1, .toolIcons = 2});
    c.Begin();
    c.ChooseTool(3);
    c.world.MovePointer({100, 100});
    c.world.PressPointer();
    // Filling an empty bar at a bar a second takes 60 frames, so 70 are enough to see it full.
    c.world.Step(70);
    c.world.ReleasePointer();
    c.world.Step();
    auto* bar = c.world.Find("bar")->GetComponent<UiImage>();
    EXPECT_TRUE(std::isfinite(bar->fillAmount));
    EXPECT_EQ(bar->fillAmount, 1.0f) << "nothing to clean counts as clean";
    EXPECT_EQ(c.game->tool, 3);
}

} // namespace
} // namespace tq
