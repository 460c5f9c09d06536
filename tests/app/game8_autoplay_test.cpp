// The cleaning scene played by the scripted child through pointer input only, with a
// mouse and on a touch screen; the last stage leads to the ending.

#include <gtest/gtest.h>

#include "app/stage_children/game8_child.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game8_event.h"

namespace tq {
namespace {

TEST(Autoplay, TheCleaningStagePlaysByMouseAndByTouchAndTheRunGoesOnToTheEnding) {
    struct Case {
        bool mobile;
        bool well;
    };
    for (const Case& k : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(k.mobile ? "touch, badly" : "mouse, well");
        Child c(1.0f / 30.0f);
        TitleEvent::isMobile = k.mobile;
        TitleEvent::stage = 8;
        EventSetting::globalInt[1] = 7;
        ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game8"));
        c.world.Step();
        ASSERT_TRUE(PlayGame8(c, k.well)) << c.world.LogText();
        EXPECT_TRUE(c.world.Logged("End Game"));
        EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/win.wav"), 1) << "the stage ends once";
        EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/sparkle.wav"), 7) << "six teeth and the fluoride's cue";
        EXPECT_TRUE(c.Seen("star5")) << "the stage counts as 100";
        EXPECT_EQ(EventSetting::globalInt[1], 8);

        ASSERT_TRUE(c.WaitForScene("Ending", 3)) << c.world.LogText();
        EXPECT_TRUE(c.WaitUntil([&] { return c.Text("TotalScore") == "400"; }, 6))
            << "200 + 100 + the stage's 100: " << c.Text("TotalScore");
    }
}

} // namespace
} // namespace tq
