// The shipped scenes played headless by a scripted child: every press, drag and typed
// word goes through the real pointer, keyboard and UI event system, as a finger would.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/stage_children/game2_child.h"
#include "flow/title_event.h"
#include "flow/world_map.h"
#include "minigames/game1_event.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_player.h"
#include "platform/net/fake_http_server.h"
#include "platform/net/step_until.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_test_support.h"
#include "results/data_score_show.h"
#include "results/score_records.h"
#include "results/score_service.h"
#include "support/child.h"
#include "support/test_world.h"

#ifdef TQ_HAVE_SCORE_SERVICE
#include "server_process.h"
#include "temp_dir.h"
#endif

namespace tq {
namespace {

// Plays the shipped scenes in the order a child meets them and checks at each stop what is shown,
// heard and scored. A test loads one scene into a Child and then acts on it through taps, drags
// and typing, so later checks only mean something if the earlier steps worked. What carries over
// between scenes sits in static fields of TitleEvent and Game1Event: the long run fills them by
// playing, the board test sets them by hand before loading the ending. The board tests upload over
// HTTP, so they wait with StepUntil, and they are built only when TQ_HAVE_SCORE_SERVICE is
// defined.
constexpr const char* kGoodFoods[] = {"apple", "carrot", "milk", "broccoli", "banana", "fish", "watermelon"};

TEST(Autoplay, AChildPlaysFromTheTitleThroughTheFirstStageAndBackToTheMap) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Title"));
    c.world.StepSeconds(1);

    // Title page: a press anywhere turns to the profile page.
    c.TapAt({640, 200});
    ASSERT_TRUE(c.Seen("profilePage"));
    EXPECT_FALSE(c.Seen("titlePage"));

    // The choice made here decides which figure shows later: the map and the first game are both
    // checked for the girl's figure and for the absence of the boy's.
    c.Tap("girlButton");
    EXPECT_EQ(TitleEvent::gender, 1);
    EXPECT_TRUE(c.WaitFor("girlFigure", 0.5));
    EXPECT_FALSE(c.Seen("boyFigure"));
    c.TypeInto("nameField", "มานี");
    c.TypeInto("ageField", "7", 1);
    c.TypeInto("partnerField", "คุณยาย");
    c.Tap("kindList");
    // Picking this item sets PartnerType to 2, and its caption is the same text the score board is
    // expected to show as the companion type for 2.
    c.Tap("Item 2");
    EXPECT_EQ(TitleEvent::playername, "มานี");
    EXPECT_EQ(TitleEvent::age, "7");
    EXPECT_EQ(TitleEvent::partnername, "คุณยาย");
    EXPECT_EQ(TitleEvent::PartnerType, 2);
    EXPECT_EQ(c.Text("kindList.caption"), "อื่นๆ");

    c.Tap("startButton");
    ASSERT_TRUE(c.WaitForScene("WorldMap", 3)) << c.world.LogText();

    // The map: the girl walks from the house to the first stone, then a press starts it.
    ASSERT_TRUE(c.WaitFor("walker.girl", 0.1));
    EXPECT_FALSE(c.Seen("walker.boy"));
    EXPECT_TRUE(c.Seen("pin1.open"));
    EXPECT_TRUE(c.Seen("pin2.locked"));
    WorldMap* map = c.world.Find("map")->GetComponent<WorldMap>();
    // The press that starts the stage has to wait for ready, because a tap during the walk only
    // ends the walk.
    ASSERT_TRUE(c.WaitUntil([&] { return map->ready; }, 8)) << "the first walk ends within a few seconds";
    EXPECT_EQ(TitleEvent::stage, 1);
    const Vec3 walker = c.world.Find("walker")->transform.Position();
    const Vec3 stone = c.world.Find("point1")->transform.Position();
    EXPECT_LT(Distance(walker, stone), 5.0f) << "she stands on stone 1";
    EXPECT_TRUE(c.WaitFor("prompt", 1));
    c.TapAt({640, 360});
    ASSERT_TRUE(c.WaitForScene("Game1", 3)) << c.world.LogText();

    // Stage 1: the foods pop up; seven good ones and a candy go to the mouth.
    ASSERT_TRUE(c.WaitFor("food.corn", 3));
    EXPECT_TRUE(c.Seen("figure.girl"));
    EXPECT_FALSE(c.Seen("figure.boy"));
    // Seven foods at 10 points each make 70. Corn is left out of the list on purpose, so the food
    // box still reads 1 and there is a food left over to check once the round ends.
    for (const char* food : kGoodFoods) c.Drag(std::string("food.") + food, "mouth");
    EXPECT_EQ(Game1Event::score, 70);
    EXPECT_EQ(c.Text("scoreBox.text"), "70");
    EXPECT_EQ(c.Text("foodBox.text"), "1");
    EXPECT_FALSE(c.Seen("food.apple")) << "a fed food is gone";
    EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/right.wav"), 7);

    // The candy is the eighth food fed, which uses up the last one. It ends the round without
    // adding points, so the score stays at 70 while the win sound plays once.
    c.Drag("food.candy", "mouth");
    EXPECT_EQ(Game1Event::score, 70);
    EXPECT_EQ(c.world.Find("figure.girl")->GetComponent<Animator>()->CurrentStateName(), "Bad");
    EXPECT_TRUE(c.world.Logged("End Game"));
    EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
    EXPECT_FALSE(c.Seen("food.corn")) << "the foods left are put away";

    // The guide speaks: one tap shows the whole text, the next closes the box.
    ASSERT_TRUE(c.WaitFor("dlg.box", 3));
    EXPECT_TRUE(c.Seen("dlg.guide.glad"));
    c.world.StepSeconds(0.5);
    c.TapAt({640, 300});
    // Searching backwards from position 0 can only match at the very start, so this is a "begins
    // with" check. The whole text is printed on failure.
    EXPECT_EQ(c.Text("dlg.text").rfind("เก่งมาก!", 0), 0u) << c.Text("dlg.text");
    c.TapAt({640, 300});
    ASSERT_TRUE(c.WaitFor("panel", 1));
    EXPECT_FALSE(c.Seen("dlg.box"));
    EXPECT_TRUE(c.Seen("star5")) << "70 of 80 lights five stars";
    ASSERT_TRUE(c.WaitFor("mapButton", 3));
    EXPECT_TRUE(c.WaitFor("reportPicture", 5)) << "five stars: the report picture five seconds in";
    EXPECT_EQ(c.Text("panel.score"), "70");

    c.Tap("mapButton");
    ASSERT_TRUE(c.WaitForScene("WorldMap", 3)) << c.world.LogText();

    // Back on the map: the first pin is done, the walk goes on to stone 2.
    EXPECT_TRUE(c.Seen("pin1.done"));
    EXPECT_TRUE(c.Seen("pin2.open"));
    // The map scene has been loaded anew since the first visit, so the component is looked up
    // again instead of using the pointer from that visit. The lambda below captures the variable
    // by reference and sees the new one.
    map = c.world.Find("map")->GetComponent<WorldMap>();
    const Vec3 start = c.world.Find("walker")->transform.Position();
    // The second walk must begin where the first one ended, at stone 1, and not back at the house.
    EXPECT_LT(Distance(start, c.world.Find("point1")->transform.Position()), 1.0f);
    ASSERT_TRUE(c.WaitUntil([&] { return map->ready; }, 8));
    EXPECT_EQ(TitleEvent::stage, 2);

    // Stage 2 is the food-to-teeth game; played well, the map leads on to stage 3.
    c.TapAt({640, 360});
    ASSERT_TRUE(c.WaitForScene("Game2", 4)) << c.world.LogText();
    ASSERT_TRUE(PlayGame2(c, true)) << c.world.LogText();
    ASSERT_TRUE(c.WaitForScene("WorldMap", 3)) << c.world.LogText();
    EXPECT_TRUE(c.Seen("pin2.done"));
    EXPECT_TRUE(c.Seen("pin3.open"));
    map = c.world.Find("map")->GetComponent<WorldMap>();
    ASSERT_TRUE(c.WaitUntil([&] { return map->ready; }, 8));
    EXPECT_EQ(TitleEvent::stage, 3);
    c.TapAt({640, 360});
    ASSERT_TRUE(c.WaitForScene("Game7", 4)) << c.world.LogText();
    EXPECT_TRUE(c.WaitFor("dlg.box", 3)) << "the guide explains the brushing";
}

TEST(Autoplay, TheEndingAsksAgainForANewRun) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Ending"));
    c.world.StepSeconds(1);
    c.Tap("againButton");
    ASSERT_TRUE(c.WaitForScene("Title", 3));
    // The title scene has a profile page too, so this checks that a new run begins on the opening
    // page.
    EXPECT_TRUE(c.Seen("titlePage"));
}

#ifdef TQ_HAVE_SCORE_SERVICE
// One board row copied out as plain values. Screen y grows upward, so top is the larger number of
// the two.
struct BoardRowSeen {
    std::string rank, name, score, budName, budType;
    bool lit = false;
    float top = 0, bottom = 0;
};

// Reads the rows in the order of the table's children, which the caller compares with the rank
// order. Every child must carry a DataScoreShow and a RectLayout, since both are used without a
// check. Corner 1 gives the upper edge and corner 0 the lower one.
std::vector<BoardRowSeen> Rows(Child& c) {
    std::vector<BoardRowSeen> rows;
    for (Transform* child : c.world.Find("Table")->transform.Children()) {
        const DataScoreShow* show = child->Object().GetComponent<DataScoreShow>();
        auto corners = child->Object().GetComponent<RectLayout>()->ScreenCorners();
        rows.push_back({show->Ranking->text, show->Name->text, show->Score->text, show->BudName->text,
                        show->BudType->text, show->Highlight->ActiveSelf(), corners[1].y, corners[0].y});
    }
    return rows;
}

TEST(Autoplay, TheEndingBoardRanksTheRunOnTheRealServiceAndLightsTheChildsExtraRow) {
    // Declared before the service and so destroyed after it, which keeps the folder of the
    // database in place for as long as the service object lives.
    test::TempDir folder;
    test::ServerProcess service;
    ASSERT_TRUE(service.Start({"--sqlite", (folder.Path() / "scores.sqlite").string()}));
    test::HttpClient seed = service.Client();
    // Scores fall by 10 from 900 to 790 and the names count from 1, so the number in a name equals
    // its rank. Twelve records are two more than the ten top rows, which shows that ranks 11 and
    // 12 are left off the board.
    for (int i = 0; i < 12; ++i) {
        const std::string record =
            MyDataJSON("เด็ก" + std::to_string(i + 1), "6", "แม่", "ผู้ปกครอง", std::to_string(900 - 10 * i)).ToJson();
        ASSERT_EQ(seed.Send("POST", "/Services/saveScore", record).status, 200);
    }
    // The port is known only after the service has started, and the address has to be in place
    // before the board uploads the run.
    ScoreService::baseAddress = "http://127.0.0.1:" + std::to_string(service.Port());

    Child c;
    TitleEvent::playername = "มานี";
    TitleEvent::partnername = "คุณยาย";
    TitleEvent::PartnerType = 2;
    TitleEvent::gender = 1;
    Game1Event::score = 70; // 70 + 200 + 100 + 100 = 470: thirteenth
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Ending"));
    EXPECT_TRUE(c.WaitUntil([&] { return c.Text("TotalScore") == "470"; }, 6)) << c.Text("TotalScore");
    EXPECT_FALSE(c.Seen("Board"));

    c.Tap("BoardButton");
    ASSERT_TRUE(c.Seen("Board"));
    // The service is another process: wait on the wall clock, not on frames.
    const bool filled = test::StepUntil(
        c.world, [&] { return c.world.Find("Table")->transform.Children().size() == 11; }, 10);
    // Put back before the assertion below, because a failed ASSERT returns from the test at once
    // and would leave later tests pointing at this service.
    ScoreService::baseAddress = ScoreService::kDefaultAddress;
    ASSERT_TRUE(filled) << c.world.LogText();
    c.world.Step();
    EXPECT_FALSE(c.Seen("NetworkError"));

    const std::vector<BoardRowSeen> rows = Rows(c);
    ASSERT_EQ(rows.size(), 11u);
    // The ten best come first: row 0 is rank 1 with 900 and row 9 is rank 10 with 810. None of
    // them is the child's own, so none is lit.
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].rank, std::to_string(i + 1));
        EXPECT_EQ(rows[i].name, "เด็ก" + std::to_string(i + 1));
        EXPECT_EQ(rows[i].score, std::to_string(900 - 10 * static_cast<int>(i)));
        EXPECT_FALSE(rows[i].lit);
    }
    // The eleventh row is the child's own. All twelve seeded scores are above 470, the lowest
    // being 790, so its rank is 13 although it stands right under rank 10.
    const BoardRowSeen& own = rows[10];
    EXPECT_EQ(own.rank, "13");
    EXPECT_EQ(own.name, "มานี");
    EXPECT_EQ(own.score, "470");
    EXPECT_EQ(own.budName, "คุณยาย");
    EXPECT_EQ(own.budType, "อื่นๆ");
    EXPECT_TRUE(own.lit);

    // Rows stand one under the other, inside the board.
    auto panel = c.world.Find("board.panel")->GetComponent<RectLayout>()->ScreenCorners();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_LT(rows[i].top, panel[1].y);
        EXPECT_GT(rows[i].bottom, panel[0].y);
        if (i > 0) {
            // Equal edges pass, so rows may touch but not overlap.
            EXPECT_LE(rows[i].top, rows[i - 1].bottom) << "row " << i + 1 << " overlaps the one above";
        }
    }

    c.Tap("closeBoard");
    EXPECT_FALSE(c.Seen("Board"));
}

TEST(Autoplay, TheEndingShowsItsErrorPanelWhenTheServiceIsDownOrFailsAndTheChildCanTryAgain) {
    // Answers every request with status 500, which stands for a service that can be reached but
    // fails.
    test::FakeHttpServer failing([&](const test::FakeRequest&) {
        return test::FakeReply{test::FakeReply::Kind::Answer, 500, "broken", {}};
    });
    test::TempDir folder;
    test::ServerProcess stopped;
    // Started only to obtain a port and then stopped, so that the address is well formed but the
    // service behind it is gone. The port is read before the stop.
    ASSERT_TRUE(stopped.Start({"--sqlite", (folder.Path() / "scores.sqlite").string()}));
    const std::string down = "http://127.0.0.1:" + std::to_string(stopped.Port());
    stopped.Stop();

    for (const std::string& address : {down, failing.Origin()}) {
        SCOPED_TRACE(address);
        ScoreService::baseAddress = address;
        // A new Child for each address gives each round its own audio record, which the count of
        // exactly two spoken messages below relies on.
        Child c;
        ASSERT_TRUE(c.world.runtime.LoadSceneNow("Ending"));
        c.world.StepSeconds(1);
        c.Tap("BoardButton");
        auto errorShown = [&] { return c.Seen("NetworkError") != nullptr; };
        const bool shown = test::StepUntil(c.world, errorShown, 10);
        ASSERT_TRUE(shown) << c.world.LogText();
        EXPECT_TRUE(c.Seen("Board")) << "the board stays open behind it";
        EXPECT_TRUE(c.world.Find("Table")->transform.Children().empty());

        // Trying again hides the panel and uploads anew; it fails again the same way.
        c.Tap("retryBoard");
        // Checked straight after the tap, because the panel comes back as soon as the second
        // upload fails.
        EXPECT_FALSE(c.Seen("NetworkError"));
        EXPECT_TRUE(test::StepUntil(c.world, errorShown, 10));
        // The panel speaks its words each time it shows, for a child who cannot read yet.
        const std::string words = c.world.Find("networkError.voice")->GetComponent<SoundPlayer>()->clip->path;
        // One play for the first failure and one for the failed retry.
        EXPECT_EQ(c.world.runtime.audio.CountPlays(words), 2);
        c.Tap("closeBoard");
        EXPECT_FALSE(c.Seen("Board"));
        EXPECT_TRUE(c.Seen("BoardButton")) << "and the button is there to press again";
    }
    ScoreService::baseAddress = ScoreService::kDefaultAddress;
    // Only the second round uses this server, and it sends at least the first upload and the
    // retry.
    EXPECT_GE(failing.Requests().size(), 2u);
}
#endif

} // namespace
} // namespace tq
