// Losing the window's focus holds the game and its sound; regaining it lets both go on.

#include <gtest/gtest.h>

#include <vector>

#include "app/focus_hold.h"
#include "app/stage_children/stages257_gestures.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "support/child.h"

namespace tq {
namespace {

TEST(FocusHold, AStageClockStandsAndTheSoundPausesWhileTheWindowIsInTheBackground) {
    Child c;
    TitleEvent::stage = 3;
    EventSetting::globalInt[1] = 2;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game7"));
    c.world.Step();
    ASSERT_TRUE(CloseGuide(c));
    c.world.StepSeconds(2);

    std::vector<bool> pauses;
    FocusHold hold([&](bool paused) { pauses.push_back(paused); });
    // The window runner's loop: a frame runs only while the hold lets it.
    auto loop = [&](bool focused, int times) {
        for (int i = 0; i < times; ++i)
            if (hold.Follow(focused)) c.world.Step();
    };
    loop(true, 60);
    EXPECT_TRUE(pauses.empty()) << "no change, no pause";
    const std::string clock = c.Text("clockBox.text");
    const double gameTime = c.world.runtime.Time().time;

    loop(false, 60 * 30);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_EQ(c.Text("clockBox.text"), clock);
    EXPECT_EQ(c.world.runtime.Time().time, gameTime);

    loop(true, 60 * 3);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_NE(c.Text("clockBox.text"), clock) << "the clock goes on from where it stood";
    EXPECT_NEAR(c.world.runtime.Time().time - gameTime, 3, 0.05);
}

} // namespace
} // namespace tq
