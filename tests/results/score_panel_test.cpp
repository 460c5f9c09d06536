/*
 * Tests the result panel that turns a stage score into stars, a report picture shown after a
 * delay, and a number that counts up. For most tests LoadPanel creates the stage games, loads a
 * generated scene and hands the panel five sprites; the next step then runs the panel's start.
 * Scores go in through static members such as Game1Event::score, so they are set before that step.
 * A table covers the star thresholds, and the other tests the picture's size and the course of the
 * count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/game1_event.h"
#include "minigames/game3_event.h"
#include "minigames/game8_event.h"
#include "platform/ui/rect_layout.h"
#include "results/show_score_ending.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Five hidden stars, a score label, a hidden report picture and the panel linking them.
std::string PanelScene(float maxScore) {
    // The raw string is closed and reopened around the maximum, which std::to_string writes as
    // 100.000000, a valid JSON number.
    return R"({"objects": [
        {"id": "star1", "active": false}, {"id": "star2", "active": false}, {"id": "star3", "active": false},
        {"id": "star4", "active": false}, {"id": "star5", "active": false},
        {"id": "score", "components": [{"class": "TextLabel"}]},
        {"id": "report", "active": false, "components": [{"class": "UiImage"}]},
        {"id": "panel", "components": [{"class": "Show_ScoreEnding", "Max_Score": )" +
           std::to_string(maxScore) + R"(,
            "Star_1": "star1", "Star_2": "star2", "Star_3": "star3", "Star_4": "star4", "Star_5": "star5",
            "textshowscore": "score", "textshowreport": "report"}]}
    ]})";
}

struct Panel {
    Show_ScoreEnding* panel = nullptr;
    std::vector<std::shared_ptr<Sprite>> pictures;
};

// Loads the panel into a scene that holds the given stage games; its start runs on the next frame.
Panel LoadPanel(TestWorld& world, float maxScore, const std::vector<int>& games) {
    // An empty list leaves the scene without a game, which is how the table reaches the score the
    // panel already holds.
    for (int game : games) {
        SceneObject& object = world.Create("game" + std::to_string(game));
        if (game == 1) object.AddComponent<Game1Event>();
        if (game == 3) object.AddComponent<Game3Event>();
        if (game == 8) object.AddComponent<Game8Event>();
    }
    world.Load(PanelScene(maxScore));
    Panel made;
    made.panel = world.Find("panel")->GetComponent<Show_ScoreEnding>();
    // Empty sprites are enough because the table compares pointers, not pixels. They are assigned
    // after the load and before the first step, so the panel has them when it chooses a picture.
    for (int i = 0; i < 5; ++i) made.pictures.push_back(std::make_shared<Sprite>());
    made.panel->textreport = made.pictures;
    return made;
}

int StarsShown(const TestWorld& world) {
    int shown = 0;
    // Reads each star's own active flag, so a star that was lit before the panel started counts
    // too.
    for (int n = 1; n <= 5; ++n) shown += world.Find("star" + std::to_string(n))->ActiveSelf() ? 1 : 0;
    return shown;
}

struct StarCase {
    const char* what;
    std::vector<int> games;
    int game1Score;
    float maxScore;
    int alreadyShownStar; // 0: none
    int stars;
    // An index into Panel::pictures, one below the number of stars the panel lit itself. The delay
    // is that same number in seconds, but 1 when no star was lit.
    int picture; // -1: none chosen
    float delay;
};

TEST(ResultPanel, StarsReportPictureAndDelayFollowTheShareOfFullMarks) {
    // The share of maxScore decides: 19 of 100 and 38 of 200 are both 19 % and give two stars,
    // while 37 of 200 is 18.5 % and gives one. In the {8, 1} row Game 8 is created first and its
    // 100 still wins over the 10 of Game 1. In the last row 45 lights only stars 1 and 2, because
    // star 3 is lit already: three are visible, but picture 1 and delay 2 follow from the two new
    // ones.
    const std::vector<StarCase> cases = {
        {"Game 8 always counts 100", {8}, 7, 100, 0, 5, 4, 5},
        {"45 of 100", {1}, 45, 100, 0, 3, 2, 3},
        {"0 still earns one star", {1}, 0, 100, 0, 1, 0, 1},
        {"18 of 100", {1}, 18, 100, 0, 1, 0, 1},
        {"19 of 100 equals the threshold", {1}, 19, 100, 0, 2, 1, 2},
        {"78 of 100", {1}, 78, 100, 0, 4, 3, 4},
        {"79 of 100", {1}, 79, 100, 0, 5, 4, 5},
        {"37 of 200", {1}, 37, 200, 0, 1, 0, 1},
        {"38 of 200", {1}, 38, 200, 0, 2, 1, 2},
        {"158 of 200", {1}, 158, 200, 0, 5, 4, 5},
        {"negative score earns nothing", {1}, -5, 100, 0, 0, -1, 1},
        {"nothing of nothing earns nothing", {1}, 0, 0, 0, 0, -1, 1},
        {"something of nothing is full marks", {1}, 45, 0, 0, 5, 4, 5},
        {"no game keeps the editor score 50", {}, 0, 100, 0, 3, 2, 3},
        {"the last game in class order wins", {8, 1}, 10, 100, 0, 5, 4, 5},
        {"a star already shown changes neither picture nor delay", {1}, 45, 100, 3, 3, 1, 2},
    };
    for (const StarCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        Game1Event::score = c.game1Score;
        Panel made = LoadPanel(world, c.maxScore, c.games);
        // Lit between the load and the first step, so that the panel's start meets an active star.
        if (c.alreadyShownStar) world.Find("star" + std::to_string(c.alreadyShownStar))->SetActive(true);

        world.Step();
        EXPECT_EQ(StarsShown(world), c.stars);
        EXPECT_EQ(made.panel->waittime, c.delay);
        EXPECT_EQ(made.panel->TextSprite, c.picture < 0 ? nullptr : made.pictures[c.picture]);

        const auto* report = made.panel->textshowreport.Get();
        // The two waits straddle the delay: with three stars the picture must still be hidden
        // after 2.9 more seconds and be there 0.2 seconds later. One long wait would miss a
        // picture that comes too early.
        world.StepSeconds(c.delay - 0.1);
        EXPECT_FALSE(report->Object().ActiveSelf());
        world.StepSeconds(0.2);
        // Without a star there is no picture to show, not even an empty frame.
        EXPECT_EQ(report->Object().ActiveSelf(), c.picture >= 0);
        if (c.picture >= 0) {
            EXPECT_EQ(report->sprite, made.panel->TextSprite);
        }
    }
}

TEST(ResultPanel, TheReportPictureTakesItsOwnSize) {
    TestWorld world;
    Game1Event::score = 45;
    world.Load(R"({"objects": [
        {"id": "canvas", "components": [{"class": "Canvas"}]},
        {"id": "star1", "active": false}, {"id": "star2", "active": false}, {"id": "star3", "active": false},
        {"id": "game", "components": [{"class": "Game1Event"}]},
        {"id": "frame", "parent": "canvas", "components": [{"class": "RectLayout", "sizeDelta": [300, 200]}]},
        {"id": "report", "parent": "frame", "active": false, "components": [
            {"class": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
            {"class": "UiImage"}]},
        {"id": "panel", "components": [{"class": "Show_ScoreEnding", "Star_1": "star1", "Star_2": "star2",
            "Star_3": "star3", "textshowreport": "report",
            "textreport": ["art/report_1.png", "art/report_2.png", "art/report_3.png", "art/report_4.png",
                           "art/report_5.png"]}]}
    ]})");
    // Anything the load complained about would show up here, before the checks on the picture.
    ASSERT_EQ(world.LogText(), "");
    // A score of 45 earns three stars and so a wait of three seconds; 3.1 goes just past it.
    world.StepSeconds(3.1);
    const SceneObject* report = world.Find("report");
    ASSERT_TRUE(report->ActiveSelf());
    const RectLayout* rect = report->GetComponent<RectLayout>();
    const ImageData& picture = *report->GetComponent<UiImage>()->sprite->Image();
    ASSERT_FALSE(picture.placeholder);
    // With its stretched anchors the report starts at 300 - 20 by 200 - 20, which is 280 by 180.
    // It has to end at the picture's pixel size, with both anchors on one point so that the frame
    // no longer stretches it.
    EXPECT_EQ(rect->Size(), Vec2(static_cast<float>(picture.width), static_cast<float>(picture.height)));
    EXPECT_EQ(rect->anchorMax, rect->anchorMin);
}

TEST(ResultPanel, ScoreCountsUpWithoutPassingItAndTheLabelLandsOnItExactly) {
    // Zero must stay where it is, -30 has to count downwards, and 1 leaves a single whole number
    // to climb.
    for (int target : {45, 0, 400, -30, 1}) {
        SCOPED_TRACE(target);
        TestWorld world;
        Game1Event::score = target;
        Panel made = LoadPanel(world, 100, {1});
        const TextLabel* label = made.panel->textshowscore.Get();

        // This step runs the panel's start. The label is read only after a further step, because
        // std::stoi throws on a text without a number.
        world.Step();
        int previous = 0;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            world.Step();
            const int shown = std::stoi(label->text);
            // Moves toward the target only, and never beyond it.
            if (target >= 0) EXPECT_TRUE(shown >= previous && shown <= target) << shown;
            else EXPECT_TRUE(shown <= previous && shown >= target) << shown;
            previous = shown;
        }
        EXPECT_EQ(label->text, std::to_string(target));
        // The smoothing itself may rest a few float steps short; the label shows the exact score.
        EXPECT_NEAR(made.panel->currentScoreText, static_cast<float>(target), 1e-3f);
    }
}

TEST(ResultPanel, CountUpFollowsACriticallyDampedCurve) {
    TestWorld world;
    Game1Event::score = 100;
    Panel made = LoadPanel(world, 100, {1});
    world.StepSeconds(1);
    // Smoothing time 1 s: 1 - 3 / e^2, about 59 % of the way, after one second.
    EXPECT_NEAR(std::stoi(made.panel->textshowscore->text), 59, 1);
}

} // namespace
} // namespace tq
