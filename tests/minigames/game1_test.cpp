/*
 * Checks the counting of the feeding game by calling DropToMouth directly, without any dragging,
 * and also covers the clock text and the staggered start of objects. Mouth puts the wanted food
 * count into the scene text, sets the gender, loads the scene and runs one frame. A drop changes
 * score, labels and sound at once; the one that uses up the last food ends the game and starts one
 * of two event chains, whose global flags the tests read after further frames. Score, stage,
 * gender and flags are static, so they outlive a world and are reset between cases that share a
 * test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "minigames/game_event1_start.h"
#include "minigames/mini_game_rules.h"
#include "support/test_world.h"

namespace tq {
namespace {

// A mouth with its labels, two figures and result chains that raise flags 1 (good)
// and 2 (bad).
constexpr const char* kMouthScene = R"({ "objects": [
  { "id": "canvas" },
  { "id": "score", "components": [ { "class": "TextLabel", "id": "scoreLabel" } ] },
  { "id": "foods", "components": [ { "class": "TextLabel", "id": "foodLabel" } ] },
  { "id": "boy" }, { "id": "girl" },
  { "id": "good", "components": [ { "class": "EventActivator", "id": "goodEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlBoolean", "intVar": 1, "boolVar": true } ] },
  { "id": "bad", "components": [ { "class": "EventActivator", "id": "badEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlBoolean", "intVar": 2, "boolVar": true } ] },
  { "id": "mouth", "components": [
      { "class": "SoundPlayer" },
      { "class": "Game1Event", "food": FOODS, "scoreText": "scoreLabel", "foodText": "foodLabel",
        "goodScoreEvent": "goodEv", "badScoreEvent": "badEv", "Canvas": "canvas",
        "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav",
        "character": ["boy", "girl"] } ] }
] })";

// The process id in the path keeps test processes that run side by side out of each other's
// folder. Within one process the same folder is used again for each Mouth, which works because
// create_directories accepts a folder that already exists.
std::filesystem::path SoundContent() {
    auto root = std::filesystem::temp_directory_path() / ("tq-game1-content-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "sounds");
    // Each file holds a single character and no real sound. The tests count requests to play a
    // path, so the files only need to be there.
    for (const char* name : {"right", "wrong", "win"})
        std::ofstream(root / "sounds" / (std::string(name) + ".wav")) << "x";
    return root;
}

// Holds a loaded world with one mouth in it. The game pointer belongs to that world and is valid
// no longer than the world and its mouth object.
struct Mouth {
    TestWorld world{SoundContent()};
    Game1Event* game = nullptr;

    explicit Mouth(int foods, int gender = 0) {
        // Set before the scene loads, so that the mouth already finds the choice when it decides
        // in its first frame which figure to show.
        TitleEvent::gender = gender;
        std::string scene = kMouthScene;
        // The search is case sensitive, so it hits the placeholder and passes over ids such as
        // foods and foodLabel. The 5 is the length of the placeholder: with foods at 10 the text
        // becomes "food": 10.
        scene.replace(scene.find("FOODS"), 5, std::to_string(foods));
        world.Load(scene);
        EXPECT_EQ(world.LogText(), "");
        game = world.Find("mouth")->GetComponent<Game1Event>();
        world.Step();
    }
    std::string Label(const char* id) { return world.Find(id)->GetComponent<TextLabel>()->text; }
    // Flag 1 is raised by the goodEv chain and flag 2 by badEv, so these two report which chain
    // has run and not merely what the score is.
    bool Good() const { return EventSetting::globalBoolean[1]; }
    bool Bad() const { return EventSetting::globalBoolean[2]; }
};

TEST(Game1, ShowsTheFigureOfTheChosenGender) {
    Mouth girl(10, 1);
    // Gender 1 picks the second entry of the character list. The other figure has to be switched
    // off as well, since both are active in the scene text.
    EXPECT_FALSE(girl.world.Find("boy")->ActiveSelf());
    EXPECT_TRUE(girl.world.Find("girl")->ActiveSelf());
}

TEST(Game1, RightAndWrongFoodsCountAndSound) {
    Mouth m(10);
    m.game->DropToMouth(10);
    m.world.Step();
    m.game->DropToMouth(0);
    m.world.Step();
    m.game->DropToMouth(-5);
    // 10 + 0 - 5 = 5, and three drops take the foods from 10 to 7 whatever they were worth. No
    // frame runs after the third drop, so these checks also show that score, labels and sound are
    // brought up to date inside the call itself.
    EXPECT_EQ(Game1Event::score, 5);
    EXPECT_EQ(m.Label("score"), "5");
    EXPECT_EQ(m.Label("foods"), "7");
    EXPECT_EQ(m.world.runtime.audio.CountPlays("sounds/right.wav"), 1);
    EXPECT_EQ(m.world.runtime.audio.CountPlays("sounds/wrong.wav"), 2) << "a food of value 0 is wrong";
    EXPECT_FALSE(m.world.Logged("End Game"));
}

TEST(Game1, TheLastFoodEndsTheGameByThePassMark) {
    struct Case {
        std::vector<int> values;
        bool good;
    };
    // The pass mark is 50 and counts as passed: five tens or a single 50 give the good result,
    // while 49 gives the bad one, whether it comes from five foods or from one.
    for (const Case& c :
         {Case{{10, 10, 10, 10, 10}, true}, Case{{10, 10, 10, 10, 9}, false}, Case{{50}, true}, Case{{49}, false}}) {
        // The score and both flags are static. Without this reset the second case would start from
        // the first one's 50 points and its raised good flag.
        ResetProcessState();
        // The mouth gets exactly as many foods as the case has values, so the last value is the
        // drop that ends the game.
        Mouth m(static_cast<int>(c.values.size()));
        for (int v : c.values) {
            m.game->DropToMouth(v);
            m.world.Step();
        }
        // The result chain needs frames to run, so the flags are read only after these.
        m.world.Step(3);
        EXPECT_TRUE(m.world.Logged("End Game"));
        EXPECT_EQ(TitleEvent::stage, 1);
        EXPECT_EQ(m.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
        EXPECT_EQ(m.Good(), c.good) << Game1Event::score;
        // Together with the check above this demands exactly one chain: a game that fired both, or
        // neither, would fail.
        EXPECT_EQ(m.Bad(), !c.good) << Game1Event::score;
    }
}

TEST(Game1, DropsAfterTheLastFoodCountButNeverEndTheGameAgain) {
    Mouth m(2);
    m.game->DropToMouth(50);
    m.game->DropToMouth(10);
    m.world.Step(2);
    EXPECT_TRUE(m.Good());
    // The first result raised this flag. It is cleared by hand so that a second run of the good
    // chain would show up as a fresh true.
    EventSetting::globalBoolean[1] = false;
    for (int value : {0, -40, 10}) m.game->DropToMouth(value); // the eleventh and later drops
    m.world.Step(2);
    // The two foods gave 50 + 10 = 60, and the late drops make it 60 + 0 - 40 + 10 = 30. The food
    // count likewise runs on below zero, from 0 to -3, so an end test of "no food left" would be
    // true again on each of them.
    EXPECT_EQ(Game1Event::score, 30);
    EXPECT_EQ(m.Label("foods"), "-3");
    EXPECT_FALSE(m.Good()) << "no second result";
    EXPECT_FALSE(m.Bad()) << "though the score is now below the pass mark";
    EXPECT_EQ(m.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
    int ends = 0;
    for (const auto& line : m.world.LogLines()) ends += line == "End Game" ? 1 : 0;
    EXPECT_EQ(ends, 1);
}

TEST(Game1, AResultRuleWithOneChainFiresNothingOnTheOtherSide) {
    Mouth m(1);
    // Leaves the losing side without a chain. The single food worth 10 stays under the pass mark,
    // so the game ends on just that side and has nothing to start; it must not fall back on the
    // good chain.
    m.game->badScoreEvent.Reset();
    m.game->DropToMouth(10);
    m.world.Step(2);
    EXPECT_FALSE(m.Good());
    EXPECT_FALSE(m.Bad());
}

TEST(Game1, FeedbackEffectsKeepTheirPlaceUnderTheCanvasForAMomentAndTheDropEffectStays) {
    TestWorld world;
    // The templates are registered before the scene is loaded, because the mouth refers to them by
    // name. Right and Wrong carry positions of their own, Crumbs has none.
    world.runtime.TemplateFromText("Right", R"({ "objects": [ { "id": "right", "position": [300, 200, 0] } ] })");
    world.runtime.TemplateFromText("Wrong", R"({ "objects": [ { "id": "wrong", "position": [-300, 200, 0] } ] })");
    world.runtime.TemplateFromText("Crumbs", R"({ "objects": [ { "id": "crumbs" } ] })");
    world.Load(R"({ "objects": [ { "id": "canvas" }, { "id": "score", "components": [ { "class": "TextLabel" } ] },
      { "id": "mouth", "position": [40, 50, 0], "components": [ { "class": "SoundPlayer" },
        { "class": "Game1Event", "scoreText": "score", "foodText": "score", "Canvas": "canvas",
          "PrefabCorrect": "Right", "PrefabIncorrect": "Wrong", "effect": "Crumbs" } ] } ] })");
    ASSERT_EQ(world.LogText(), "");
    world.Step();
    auto* game = world.Find("mouth")->GetComponent<Game1Event>();
    game->DropToMouth(10);
    game->DropToMouth(0);
    world.Step();
    SceneObject* right = world.Find("right");
    SceneObject* wrong = world.Find("wrong");
    // These stop the test if an effect was not created, since the lines below read through both
    // pointers.
    ASSERT_NE(right, nullptr);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(right->transform.Parent(), &world.Find("canvas")->transform);
    EXPECT_EQ(right->transform.localPosition, Vec3(300, 200, 0)) << "the template's own placement";
    EXPECT_EQ(wrong->transform.localPosition, Vec3(-300, 200, 0));
    int crumbs = 0;
    // Find gives back a single object, and there should be two with this name, so the whole object
    // list is walked to count them. Unlike the feedback effects they have no parent and take the
    // mouth's position.
    for (const auto& o : world.runtime.Objects()) {
        if (o->name != "crumbs") continue;
        ++crumbs;
        EXPECT_EQ(o->transform.Parent(), nullptr);
        EXPECT_EQ(o->transform.Position(), Vec3(40, 50, 0)) << "at the mouth";
    }
    EXPECT_EQ(crumbs, 2) << "one per drop";

    // One frame has already passed since the drops, so this looks shortly after 1.0 s and the next
    // step shortly after 1.3 s, one on each side of the 1.2 s lifetime.
    world.StepSeconds(1.0);
    EXPECT_NE(world.Find("right"), nullptr);
    world.StepSeconds(0.3);
    EXPECT_EQ(world.Find("right"), nullptr) << "gone 1.2 s after it came";
    EXPECT_EQ(world.Find("wrong"), nullptr);
    EXPECT_NE(world.Find("crumbs"), nullptr) << "the drop effect is not the game's to remove";
}

TEST(StageGames, ClockText) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes are not carried over into hours: 3599 seconds give 59:59 and 3600 give 60:00. Both
    // parts are padded to two digits.
    for (const Case& c : {Case{0, "00:00"}, Case{59, "00:59"}, Case{120, "02:00"}, Case{600, "10:00"},
                          Case{3599, "59:59"}, Case{3600, "60:00"}})
        EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

TEST(Game1, StaggeredStartShowsObjectsOnTimeAndThenGoes) {
    TestWorld world;
    world.Load(R"({ "objects": [
      { "id": "a", "active": false }, { "id": "b", "active": false },
      { "id": "starter", "components": [ { "class": "GameEvent1Start", "gameobj": ["a", "b"],
          "timerDelay": [0.1, 0.5], "destoryWhen": 1 } ] } ] })");
    // The delays count from the start and not from one object to the next. At 0.2 s only the 0.1
    // entry is due, at 0.6 s the 0.5 entry is too, and at 1.2 s the starter is gone, which is less
    // than a second after b was due.
    world.StepSeconds(0.2);
    EXPECT_TRUE(world.Find("a")->ActiveSelf());
    EXPECT_FALSE(world.Find("b")->ActiveSelf());
    world.StepSeconds(0.4);
    EXPECT_TRUE(world.Find("b")->ActiveSelf());
    world.StepSeconds(0.6);
    EXPECT_EQ(world.Find("starter"), nullptr);
}

TEST(Game1, StaggeredStartWithListsOfDifferentLengthsLogsEveryFrame) {
    TestWorld world;
    world.Load(R"({ "objects": [ { "id": "a", "active": false },
      { "id": "starter", "components": [ { "class": "GameEvent1Start", "gameobj": ["a"], "timerDelay": [] } ] } ] })");
    // One object against no delays is a mismatch, and the check is repeated in every frame: three
    // frames, three lines. The object is not shown, not even without a delay.
    world.Step(3);
    int lines = 0;
    for (const auto& line : world.LogLines()) lines += line == "size data not match." ? 1 : 0;
    EXPECT_EQ(lines, 3);
    EXPECT_FALSE(world.Find("a")->ActiveSelf());
}

} // namespace
} // namespace tq
