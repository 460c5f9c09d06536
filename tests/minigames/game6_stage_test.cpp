// Stage 6 in its real scene, played through the pointer only.

#include <gtest/gtest.h>

#include "app/stage_children/game6_child.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game6_event.h"

namespace tq {
namespace {

// Index into EventSetting::globalInt.
constexpr int kStagesPlayed = 1; // stages finished in the run

TEST(Game6Stage, TwoBoardsPlayedWellAndBadlyEndOnceAndLeadBackToTheMap) {
    struct Case {
        bool well;
        int score;
        const char* guide;
    };
    // 100 means no wrong try. 40 means six of them at ten points apiece, which falls below the 50
    // that still earns the good result.
    for (const Case& k : {Case{true, 100, "dlg.guide.glad"}, Case{false, 40, "dlg.guide.sad"}}) {
        SCOPED_TRACE(k.well ? "well" : "badly");
        Child c;
        TitleEvent::stage = 6;
        // Seeded with 5 so that the 6 read at the end proves exactly one increment for the whole
        // stage, not one per board.
        EventSetting::globalInt[kStagesPlayed] = 5;
        ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game6")) << c.world.LogText();
        c.world.Step();
        ASSERT_TRUE(PlayGame6(c, k.well));
        EXPECT_EQ(Game6Event::score, k.score);
        // The first board holds three pairs and the second four, so a pair that is skipped or
        // sounded twice changes the sum of 7.
        EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/right.wav"), 3 + 4) << "every pair of both boards";
        EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/fanfare.wav"), 1) << "one result panel";
        EXPECT_EQ(TitleEvent::stage, 6);
        ASSERT_TRUE(c.WaitForScene("WorldMap", 3)) << c.world.LogText();
        EXPECT_EQ(EventSetting::globalInt[kStagesPlayed], 6);
        EXPECT_TRUE(c.Seen("pin6.done"));
        EXPECT_TRUE(c.Seen("pin7.open"));
    }
}

} // namespace
} // namespace tq
