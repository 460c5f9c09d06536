// The quiz scene played by the scripted child through pointer input only.

#include <gtest/gtest.h>

#include "app/stage_children/game3_child.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game3_event.h"

namespace tq {
namespace {

TEST(Autoplay, TheToothQuizEndsOnceWellOrBadlyAndLeadsBackToTheMapWithTheLastPinLit) {
    struct Case {
        bool well;
        int score;
        const char* ending;
        const char* stars;
    };
    for (const Case& k : {Case{true, 50, "End Game", "star5"}, Case{false, 20, "End Game Timer Out.", "star2"}}) {
        SCOPED_TRACE(k.well ? "well" : "badly");
        // Only taps and the clock matter here: a coarse frame keeps the wait for the sand short.
        Child c(1.0f / 15.0f);
        TitleEvent::stage = 7; // as the map left it
        EventSetting::globalInt[1] = 6;
        ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game3"));
        c.world.Step();
        EXPECT_EQ(c.Text("clockBox.text"), "01:30");
        ASSERT_TRUE(PlayGame3(c, k.well)) << c.world.LogText();
        EXPECT_EQ(Game3Event::score, k.score);
        EXPECT_TRUE(c.world.Logged(k.ending));
        EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/win.wav"), 1) << "the quiz ends once";
        EXPECT_TRUE(c.Seen(k.stars));
        EXPECT_EQ(TitleEvent::stage, 7);

        ASSERT_TRUE(c.WaitForScene("WorldMap", 3)) << c.world.LogText();
        EXPECT_TRUE(c.Seen("pin7.done"));
        EXPECT_TRUE(c.Seen("pin8.open"));
    }
}

} // namespace
} // namespace tq
