// Stage 4 in its real scene, played through the pointer only.

#include <gtest/gtest.h>

#include <string>

#include "app/stage_children/game4_child.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game4_event.h"

namespace tq {
namespace {

constexpr int kPlayedSlot = 1;   // stages finished in the run
constexpr int kNextVersion = 46; // the version the stage's next play uses

// Compares whole lines, so a count of "End Game" leaves out "End Game Time Out.", which starts
// with the same words.
int LinesEqualTo(const Child& c, const std::string& text) {
    int n = 0;
    for (const auto& line : c.world.LogLines()) n += line == text ? 1 : 0;
    return n;
}

// The stage number and the count of three finished stages must be in place before the load, so
// that the scene starts as the fourth stage of a run. A failed ASSERT here leaves this helper but
// not the test that called it.
void ArriveFromTheMap(Child& c) {
    TitleEvent::stage = 4;
    EventSetting::globalInt[kPlayedSlot] = 3;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game4")) << c.world.LogText();
    c.world.Step();
}

void BackOnTheMapWithTheNextPinLit(Child& c) {
    ASSERT_TRUE(c.WaitForScene("WorldMap", 3)) << c.world.LogText();
    EXPECT_EQ(EventSetting::globalInt[kPlayedSlot], 4);
    EXPECT_TRUE(c.Seen("pin4.done"));
    EXPECT_TRUE(c.Seen("pin5.open"));
}

TEST(Game4Stage, PlayedWellTheFirstVersionEndsAfterEightRightAnswers) {
    Child c;
    ArriveFromTheMap(c);
    EXPECT_TRUE(c.WaitFor("count1", 2)) << "the first play adds up teeth";
    ASSERT_TRUE(PlayGame4(c, true));
    // Eight right answers at 10 points each.
    EXPECT_EQ(Game4Event::score, 80);
    EXPECT_EQ(LinesEqualTo(c, "End Game"), 1);
    EXPECT_FALSE(c.world.Logged("End Game Time Out."));
    EXPECT_EQ(EventSetting::globalInt[kNextVersion], 1) << "the next play counts decayed teeth";
    BackOnTheMapWithTheNextPinLit(c);
}

TEST(Game4Stage, PlayedBadlyTheSecondVersionEndsOnceAtTheTimeOut) {
    Child c;
    // Set before the scene loads, so that this play opens with the second version.
    EventSetting::globalInt[kNextVersion] = 1;
    ArriveFromTheMap(c);
    EXPECT_TRUE(c.WaitFor("count2", 2));
    EXPECT_FALSE(c.Seen("count1"));
    ASSERT_TRUE(PlayGame4(c, false));
    EXPECT_EQ(Game4Event::score, 20);
    EXPECT_EQ(LinesEqualTo(c, "End Game Time Out."), 1);
    EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/fanfare.wav"), 1) << "one result panel";
    // The slot goes both ways: the first version leaves 1 behind, and this play, started at 1,
    // puts it back to 0.
    EXPECT_EQ(EventSetting::globalInt[kNextVersion], 0);
    BackOnTheMapWithTheNextPinLit(c);
}

} // namespace
} // namespace tq
