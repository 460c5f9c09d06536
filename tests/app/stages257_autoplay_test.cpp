// Stages 2, 5 and 7 played in their shipped scenes by the scripted child, well and
// badly, through pointer input only, each ending once and leading back to the map.

#include <gtest/gtest.h>

#include <string>

#include "app/stage_children/game2_child.h"
#include "app/stage_children/game5_child.h"
#include "app/stage_children/game7_child.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game2_event.h"
#include "minigames/game5_event.h"
#include "minigames/game7_event.h"
#include "support/child.h"

namespace tq {
namespace {

constexpr int kPlayed = 1; // global variable: stages finished in the run

struct Stage {
    const char* scene;
    int place; // in the run's stage sequence
    bool (*play)(Child&, bool);
    int32_t (*score)();
    int32_t passMark;
};

void PlayWellAndBadly(const Stage& stage) {
    for (bool well : {true, false}) {
        SCOPED_TRACE(std::string(stage.scene) + (well ? " played well" : " played badly"));
        // Twenty frames a second: the long waits for the clock pass quickly, and every
        // gesture still takes a frame per step.
        Child c(1.0f / 20.0f);
        c.world.runtime.random.Seed(well ? 7 : 8);
        TitleEvent::stage = stage.place;
        EventSetting::globalInt[kPlayed] = stage.place - 1;
        ASSERT_TRUE(c.world.runtime.LoadSceneNow(stage.scene));
        c.world.Step();
        ASSERT_TRUE(stage.play(c, well)) << c.world.LogText();
        ASSERT_TRUE(c.WaitForScene("WorldMap", 3)) << c.world.LogText();

        EXPECT_EQ(stage.score() >= stage.passMark, well) << stage.score();
        int ends = 0;
        for (const auto& line : c.world.LogLines()) ends += line == "End Game" ? 1 : 0;
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(TitleEvent::stage, stage.place);
        EXPECT_EQ(EventSetting::globalInt[kPlayed], stage.place);
        EXPECT_TRUE(c.Seen("pin" + std::to_string(stage.place) + ".done"));
        EXPECT_TRUE(c.Seen("pin" + std::to_string(stage.place + 1) + ".open")) << "the next pin is lit";
    }
}

TEST(Autoplay, StageTwoPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap) {
    PlayWellAndBadly({"Game2", 2, PlayGame2, [] { return Game2Event::score; }, Game2Event::kPassMark});
}

TEST(Autoplay, StageThreeBrushingPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap) {
    PlayWellAndBadly({"Game7", 3, PlayGame7, [] { return Game7Event::score; }, Game7Event::kPassMark});
}

TEST(Autoplay, StageFiveMatchingPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap) {
    PlayWellAndBadly({"Game5", 5, PlayGame5, [] { return Game5Event::score; }, Game5Event::kPassMark});
}

} // namespace
} // namespace tq
