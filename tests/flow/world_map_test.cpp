/*
 * Checks the world map between stages and the scrolling that keeps a marker near the middle of the
 * screen. A MapVisit writes the files it needs, sets stage and gender, loads a generated map and
 * steps once; tests then let the walk run, tap to start the stage and wait for the scene change.
 * The path chain reports its end to the map with EndPath, which advances the stage, and only then
 * does a tap count. The scrolling tests build their few objects in code and check one frame of
 * movement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "events/event_setting.h"
#include "flow/move_background_by_player.h"
#include "flow/title_event.h"
#include "flow/world_map.h"
#include "platform/anim/animator.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::Tap;
using uitest::TempContent;

// A map with a walker and eight starting points; path chain k writes 100 + k into
// global variable 10, waits half a second and calls EndPath; the fade chain counts its
// runs in variable 11. Stage scenes S1 and S4 exist; the others do not.
constexpr const char* kMapScene = R"({ "objects": [
  { "id": "canvas", "components": [ { "class": "Canvas" } ] },
  { "id": "map", "parent": "canvas", "components": [ { "class": "RectLayout", "sizeDelta": [2000, 1000] },
      { "class": "SoundPlayer" },
      { "class": "WorldMap", "pathEvent": ["path0", "path1", "path2", "path3", "path4", "path5", "path6", "path7"],
        "fadeScreenEvent": "fade", "stageName": ["", "S1", "Nowhere", "", "S4", "", "", "", ""],
        "walker": "walker", "character": ["boy", "girl"],
        "starterPoint": ["p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"], "goPlayTxt": "prompt",
        "mobileText": "แตะเพื่อเล่น", "startGameSound": "sounds/start.wav", "missingStageScene": "MISSING" } ] },
  POINTS
  { "id": "walker", "parent": "map", "components": [
      { "class": "RectLayout", "anchoredPosition": [-900, -400], "sizeDelta": [60, 60] } ] },
  { "id": "boy", "parent": "walker", "components": [ { "class": "Animator", "controller": "anim/figure.json" } ] },
  { "id": "girl", "parent": "walker", "components": [ { "class": "Animator", "controller": "anim/figure.json" } ] },
  { "id": "prompt", "parent": "canvas", "components": [ { "class": "RectLayout" },
      { "class": "TextLabel", "text": "คลิกเพื่อเล่น" } ] },
  { "id": "fade", "components": [ { "class": "EventActivator", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlVariable", "intVar": 11, "math": "Plus", "intVar2": 1 } ] },
  PATHS
  { "id": "last" }
] })";

// The figure leaves Idle on the walk trigger and returns on the idle trigger, so the current state
// tells which one the map fired last.
constexpr const char* kFigureController = R"({
  "parameters": [ { "name": "walk", "type": "Trigger" }, { "name": "idle", "type": "Trigger" } ],
  "defaultState": "Idle", "states": [ { "name": "Idle" }, { "name": "Walk" } ],
  "transitions": [ { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "walk", "mode": "If" } ] },
                   { "from": "Walk", "to": "Idle", "conditions": [ { "parameter": "idle", "mode": "If" } ] } ] })";

// Gives each of the eight points its own place: k = 4 gives -700 + 800 = 100 across and 100 * (4 %
// 3) = 100 up.
Vec2 PointPosition(int k) { return {-700.0f + 200.0f * static_cast<float>(k), 100.0f * static_cast<float>(k % 3)}; }

// Fills the map template. `missing` names the scene to use when a stage has none and may be empty.
// `arrivals` must be at least 1, since with 0 the comma after the wait step would have nothing
// behind it and the JSON would break.
std::string MapScene(const std::string& missing, int arrivals) {
    std::string points, paths, arrivalSteps;
    for (int i = 0; i < arrivals; ++i)
        arrivalSteps +=
            std::string(i ? ", " : "") +
            R"({ "class": "EventSetting", "type": "SendMessage", "target": "map", "msgString": "EndPath" })";
    // Each generated entry ends with a comma, so another object has to follow each block in the
    // template. After the paths that is the otherwise empty object called last.
    for (int k = 0; k < 8; ++k) {
        const Vec2 at = PointPosition(k);
        points += R"({ "id": "p)" + std::to_string(k) + R"(", "parent": "map", "components": [ { "class": "RectLayout",
            "anchoredPosition": [)" +
                  std::to_string(at.x) + ", " + std::to_string(at.y) + "] } ] },\n";
        paths += R"({ "id": "path)" + std::to_string(k) + R"(", "components": [
            { "class": "EventActivator", "startCondition": "None" },
            { "class": "EventSetting", "type": "ControlVariable", "intVar": 10, "intVar2": )" +
                 std::to_string(100 + k) + R"( },
            { "class": "EventSetting", "type": "Wait", "floatVar": 0.5 },
            )" + arrivalSteps +
                 R"( ] },
)";
    }
    std::string scene = kMapScene;
    scene.replace(scene.find("POINTS"), 6, points);
    scene.replace(scene.find("PATHS"), 5, paths);
    scene.replace(scene.find("MISSING"), 7, missing);
    return scene;
}

// One visit to the map. The content folder comes before the world that reads from it, and the
// stage and gender are set before loading, so the map starts with them.
struct MapVisit {
    TempContent content{"worldmap"};
    TestWorld world{content.Root()};
    WorldMap* map = nullptr;

    explicit MapVisit(int stage, int gender = 0, const std::string& missing = "", bool mobile = false,
                      int arrivals = 1) {
        TitleEvent::isMobile = mobile;
        content.Write("anim/figure.json", kFigureController);
        // Each stage scene holds one object with its own id, by which a test can tell that this
        // scene was really loaded.
        content.Write("scenes/S1.json", R"({ "objects": [ { "id": "stage1" } ] })");
        content.Write("scenes/S4.json", R"({ "objects": [ { "id": "stage4" } ] })");
        TitleEvent::stage = stage;
        TitleEvent::gender = gender;
        world.Load(MapScene(missing, arrivals));
        EXPECT_EQ(world.LogText(), "");
        map = world.Find("map")->GetComponent<WorldMap>();
        world.Step();
    }
    bool Shown(const char* id) { return world.Find(id)->ActiveSelf(); }
    int StartSounds() { return world.runtime.audio.CountPlays("sounds/start.wav"); }
    std::string FigureState(const char* id) { return world.Find(id)->GetComponent<Animator>()->CurrentStateName(); }
    // Walker and points are compared by world position, with the depth left out.
    Vec2 Walker() {
        Vec3 p = world.Find("walker")->transform.Position();
        return {p.x, p.y};
    }
    Vec2 Point(int k) {
        Vec3 p = world.Find("p" + std::to_string(k))->transform.Position();
        return {p.x, p.y};
    }
};

TEST(WorldMap, EachVisitWalksFromItsPointAdvancesTheStageAndLoadsThatStage) {
    // `stage` is the value before the walk. The walk uses the path with that number, but the scene
    // is the one for the next stage: 3 runs path3, writes 103 and then loads stageName[4], which
    // is S4.
    struct Case {
        int stage;
        const char* loads;
        const char* found;
    };
    for (const Case& c : {Case{0, "S1", "stage1"}, Case{3, "S4", "stage4"}}) {
        SCOPED_TRACE(c.stage);
        // Stage, gender and the chain variables are static and outlive a visit, so each round
        // starts from a reset.
        ResetProcessState();
        MapVisit v(c.stage);
        if (c.stage == 0) {
            EXPECT_EQ(v.world.Find("walker")->GetComponent<RectLayout>()->AnchoredPosition(), Vec2(-900, -400))
                << "the first walk starts where the scene put the marker";
        } else {
            // Later walks start at the point of the current stage: for stage 3 that is p3, placed
            // at (-100, 0) on the map.
            EXPECT_EQ(v.Walker(), v.Point(c.stage));
        }
        EXPECT_FALSE(v.Shown("prompt"));

        v.world.StepSeconds(0.9);
        EXPECT_EQ(EventSetting::globalInt[10], 0) << "a second of standing first";
        // At about 1.1 s the chain has written its number and is inside its wait of half a second,
        // so the figure must be walking.
        v.world.StepSeconds(0.2);
        EXPECT_EQ(EventSetting::globalInt[10], 100 + c.stage);
        EXPECT_EQ(v.FigureState("boy"), "Walk");
        Tap(v.world, {640, 360});
        EXPECT_EQ(v.StartSounds(), 0) << "presses during the walk do nothing";
        EXPECT_FALSE(v.map->ready);

        // About 1.6 s after the start the wait is over and EndPath has run.
        v.world.StepSeconds(0.5);
        EXPECT_EQ(TitleEvent::stage, c.stage + 1);
        EXPECT_TRUE(v.map->ready);
        EXPECT_EQ(v.FigureState("boy"), "Idle");

        Tap(v.world, {640, 360});
        Tap(v.world, {640, 360});
        EXPECT_EQ(v.StartSounds(), 1) << "the second press finds the map no longer ready";
        EXPECT_EQ(EventSetting::globalInt[11], 1);
        // The press starts the fade, but the scene does not change at once; the name stays empty
        // until the time below has passed.
        EXPECT_EQ(v.world.runtime.SceneName(), "");
        v.world.StepSeconds(1.8);
        EXPECT_EQ(v.world.runtime.SceneName(), c.loads);
        EXPECT_NE(v.world.Find(c.found), nullptr);
    }
}

TEST(WorldMap, APathChainThatReportsTheArrivalTwiceAdvancesOneStage) {
    // Both EndPath messages come right after the wait. Counting both would turn 3 into 5, where
    // stageName is empty, and S4 would not be loaded.
    MapVisit v(3, 0, "", false, /*arrivals=*/2);
    v.world.StepSeconds(1.6);
    EXPECT_EQ(TitleEvent::stage, 4);
    // A third arrival, called directly, long after the first one was handled.
    v.map->EndPath();
    EXPECT_EQ(TitleEvent::stage, 4) << "later arrivals in the same visit change nothing";
    Tap(v.world, {640, 360});
    v.world.StepSeconds(1.9);
    EXPECT_EQ(v.world.runtime.SceneName(), "S4");
    EXPECT_EQ(v.StartSounds(), 1);
}

TEST(WorldMap, ThePromptBlinksFromAfterTheWalkUntilThePress) {
    MapVisit v(0);
    v.world.StepSeconds(1.55); // the walk ends at about 1.52 s
    ASSERT_TRUE(v.map->ready);
    EXPECT_FALSE(v.Shown("prompt"));
    // 1.91 s in all, just past the first flip at about 1.87 s. The next steps of 0.35 s land
    // behind the flips at about 2.22 s and 2.57 s in the same way.
    v.world.StepSeconds(0.36);
    EXPECT_TRUE(v.Shown("prompt")) << "first shown 0.35 s after the walk";
    v.world.StepSeconds(0.35);
    EXPECT_FALSE(v.Shown("prompt"));
    v.world.StepSeconds(0.35);
    EXPECT_TRUE(v.Shown("prompt"));
    Tap(v.world, {640, 360});
    v.world.StepSeconds(0.36);
    EXPECT_FALSE(v.Shown("prompt"));
    // The map has to be still loaded at this point, 1.36 s after the press, because Shown looks
    // the prompt up in the current scene.
    v.world.StepSeconds(1.0);
    EXPECT_FALSE(v.Shown("prompt")) << "hidden for good after the press";
}

TEST(WorldMap, FigureAndPromptFollowTheProfileAndTheBuild) {
    struct Case {
        int gender;
        bool mobile;
        const char* shown;
        const char* hidden;
        const char* prompt;
    };
    // Gender picks the figure and the build picks the prompt text; 0 is the boy and 1 the girl.
    for (const Case& c : {Case{0, false, "boy", "girl", "คลิกเพื่อเล่น"}, Case{1, true, "girl", "boy", "แตะเพื่อเล่น"}}) {
        SCOPED_TRACE(c.gender);
        ResetProcessState();
        MapVisit v(0, c.gender, "", c.mobile);
        EXPECT_TRUE(v.Shown(c.shown));
        EXPECT_FALSE(v.Shown(c.hidden));
        EXPECT_EQ(v.world.Find("prompt")->GetComponent<TextLabel>()->text, c.prompt);
    }
}

TEST(WorldMap, AStageWithoutASceneLeadsToTheStandInSceneOrLeavesTheMapReady) {
    {
        SCOPED_TRACE("stand-in scene");
        MapVisit v(1, 0, "S4");
        v.world.StepSeconds(1.6);
        Tap(v.world, {640, 360});
        v.world.StepSeconds(1.9);
        EXPECT_EQ(v.world.runtime.SceneName(), "S4");
        EXPECT_TRUE(v.world.Logged("scenes/Nowhere.json: no such scene file"));
        EXPECT_EQ(TitleEvent::stage, 2);
    }
    {
        SCOPED_TRACE("no stand-in");
        // The first visit is gone at the end of its block, but the statics it changed are not.
        ResetProcessState();
        MapVisit v(1, 0, "");
        v.world.StepSeconds(1.6);
        Tap(v.world, {640, 360});
        v.world.StepSeconds(1.9);
        EXPECT_EQ(v.world.runtime.SceneName(), "") << "the map stays";
        EXPECT_TRUE(v.world.Logged("scenes/Nowhere.json: no such scene file"));
        // The failed load gives the press back: the map is ready again, the prompt blinks, and a
        // new tap plays the start sound a second time.
        EXPECT_TRUE(v.map->ready);
        v.world.StepSeconds(0.4);
        EXPECT_TRUE(v.Shown("prompt")) << "and asks for a press again";
        Tap(v.world, {640, 360});
        EXPECT_EQ(v.StartSounds(), 2);
    }
}

TEST(MapScrolling, TheMapMovesOnlyOnceTheMarkerLeavesTheMiddleBox) {
    struct Case {
        Vec2 offset; // marker from the screen centre, y up
        Vec2 moved;  // background movement in steps of movespeed x frame time
    };
    // The box reaches 40 to each side with its edge included, so 40 stays still and 41 moves. Once
    // one axis is outside, both axes move against the marker's side, even if the other is within
    // the box: (-41, 10) moves the background by (1, -1). An offset of exactly 0 adds no movement
    // on its axis, and the distance does not matter, as -200 still gives one step.
    const Case cases[] = {
        {{-39, 10}, {0, 0}},  {{-41, 10}, {1, -1}}, {{40, -40}, {0, 0}},
        {{41, -10}, {-1, 1}}, {{0, 50}, {0, -1}},   {{-200, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        TestWorld world;
        SceneObject& marker = world.Create("marker");
        SceneObject& background = world.Create("background");
        // A start away from zero shows that the movement is added to the old position and does not
        // replace it.
        background.transform.localPosition = {5, 5, 0};
        auto* scroll = world.Create("scroll").AddComponent<MoveBackgroundbyPlayer>();
        scroll->character = Link<SceneObject>(&marker);
        scroll->background = Link<SceneObject>(&background);
        marker.transform.SetPosition({640 + c.offset.x, 360 + c.offset.y, 0});
        world.Step();
        const float s = scroll->movespeed * world.frameTime;
        EXPECT_NEAR(background.transform.localPosition.x, 5 + c.moved.x * s, 1e-4);
        EXPECT_NEAR(background.transform.localPosition.y, 5 + c.moved.y * s, 1e-4);
    }
}

TEST(MapScrolling, AnOddScreenSizeTruncatesItsCentre) {
    TestWorld world;
    // Halving 1281 and 721 as integers gives 640 and 360. The marker's height is therefore exactly
    // the centre, and only its horizontal place can cause a movement.
    world.runtime.screen = {1281, 721};
    SceneObject& marker = world.Create("marker");
    SceneObject& background = world.Create("background");
    auto* scroll = world.Create("scroll").AddComponent<MoveBackgroundbyPlayer>();
    scroll->character = Link<SceneObject>(&marker);
    scroll->background = Link<SceneObject>(&background);
    // 40.5 right of the truncated centre 640, but only 40 right of 640.5.
    marker.transform.SetPosition({680.5f, 360, 0});
    world.Step();
    // The marker is to the right of the box, so the background moves left.
    EXPECT_LT(background.transform.localPosition.x, 0);
}

} // namespace
} // namespace tq
