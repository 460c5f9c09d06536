// The whole run, title to board, played by the scripted child through input only.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/whole_run.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/game8_event.h"
#include "platform/net/step_until.h"
#include "results/data_score_show.h"
#include "results/score_records.h"
#include "results/score_service.h"
#include "support/child.h"

#ifdef TQ_HAVE_SCORE_SERVICE
#include "server_process.h"
#include "temp_dir.h"
#endif

namespace tq {
namespace {

// Indexes scores and stars by the scene's position, so both lists must be at least as long as
// scenes. One game reads like "Game1 90 (3*)", and the run's total closes the line.
std::string Describe(const RunSeen& seen) {
    std::string out;
    for (size_t i = 0; i < seen.scenes.size(); ++i)
        out += seen.scenes[i] + " " + std::to_string(seen.scores[i]) + " (" + std::to_string(seen.stars[i]) + "*) ";
    return out + "total " + seen.total;
}

// Every class-wide value a run changes, as one comparable picture.
struct RunState {
    // Compared position by position, so two pictures match only if Snapshot filled them in the
    // same order.
    std::vector<int> values;
    std::vector<bool> flags;
    bool operator==(const RunState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RunState's namespace.
// Flags print as the indexes of those that are on, which keeps a failed comparison short.
void PrintTo(const RunState& s, std::ostream* out) {
    for (int v : s.values) *out << v << ' ';
    *out << "| flags on:";
    for (size_t i = 0; i < s.flags.size(); ++i)
        if (s.flags[i]) *out << ' ' << i;
}

RunState Snapshot() {
    RunState s;
    // A static left out of this list is not checked for being reset, so one added to a game
    // belongs here too. In a failure printout the first 13 numbers are these, and the 14th is
    // globalInt[0].
    s.values = {Game1Event::score, Game2Event::score, Game2Event::food,  Game3Event::score, Game4Event::score,
                Game5Event::score, Game6Event::score, Game6Event::ready, Game7Event::score, Game7Event::press,
                Game8Event::press, TitleEvent::stage, TitleEvent::gender};
    s.values.insert(s.values.end(), EventSetting::globalInt.begin(), EventSetting::globalInt.end());
    s.flags.assign(EventSetting::globalBoolean.begin(), EventSetting::globalBoolean.end());
    return s;
}

TEST(WholeRun, ASecondSeedAlsoReachesTheEnding) {
    Child c;
    // Seeded before play starts, so the run's random draws are repeatable.
    c.world.runtime.random.Seed(20261225);
    RunSeen seen;
    ASSERT_TRUE(PlayWholeRun(c, true, "มานี", seen));
    std::cout << "second seed: " << Describe(seen) << "\n";
    EXPECT_EQ(seen.scenes.back(), "Game8");
}

// A slow tablet and a fast one play the same game: the same scores and stars.
TEST(WholeRun, ThePerfectRunScoresTheSameAtAnyFrameTime) {
    std::vector<RunSeen> runs;
    // The 1/30 s run comes first and is the baseline the other two are compared with.
    for (float frameTime : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(frameTime);
        Child c(frameTime);
        RunSeen seen;
        ASSERT_TRUE(PlayWholeRun(c, true, "มานี", seen));
        // Adding 0.5 before the cast rounds to nearest: 1 / (1/144) may come out as 143.99999,
        // which would otherwise print as 143.
        std::cout << "1/" << static_cast<int>(1 / frameTime + 0.5f) << " s: " << Describe(seen) << "\n";
        runs.push_back(seen);
    }
    for (size_t r = 1; r < runs.size(); ++r) {
        for (size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(runs[0].scenes[i] + " run " + std::to_string(r));
            // Game7 is also left out of the star comparison, since a few points either way can
            // cross a star limit.
            if (runs[0].scenes[i] == "Game7") {
                // Its worms come at random moments.
                EXPECT_NEAR(runs[r].scores[i], runs[0].scores[i], 10);
            } else {
                EXPECT_EQ(runs[r].scores[i], runs[0].scores[i]);
                EXPECT_EQ(runs[r].stars[i], runs[0].stars[i]);
            }
        }
    }
}

#ifdef TQ_HAVE_SCORE_SERVICE
// Between the perfect and the wrong-answer totals.
constexpr int kSeededTop = 700;

struct Row {
    std::string rank, name, score;
    bool lit = false;
};

// Rows come back in child order, which the checks below take as board order. A child of Table
// without a DataScoreShow would be a null dereference here.
std::vector<Row> BoardRows(Child& c) {
    std::vector<Row> rows;
    for (Transform* child : c.world.Find("Table")->transform.Children()) {
        const DataScoreShow* show = child->Object().GetComponent<DataScoreShow>();
        rows.push_back({show->Ranking->text, show->Name->text, show->Score->text, show->Highlight->ActiveSelf()});
    }
    return rows;
}

TEST(WholeRun, PerfectAndWrongAnswerRunsReachTheBoardAndPlayAgainStartsAfresh) {
    // Declared before the service, so it is destroyed after it and the database folder outlasts
    // the server object.
    test::TempDir folder;
    test::ServerProcess service;
    ASSERT_TRUE(service.Start({"--sqlite", (folder.Path() / "scores.sqlite").string()}));
    test::HttpClient seed = service.Client();
    // Ten results between the two runs' totals, so the perfect one ranks first and the
    // wrong-answer one comes in as the lit extra row under the ten.
    for (int i = 0; i < 10; ++i) {
        // Scores run 700, 690, down to 610, so no two seeded results tie.
        const std::string record =
            MyDataJSON("เด็ก" + std::to_string(i + 1), "6", "แม่", "ผู้ปกครอง", std::to_string(kSeededTop - 10 * i))
                .ToJson();
        ASSERT_EQ(seed.Send("POST", "/Services/saveScore", record).status, 200);
    }
    // The address is a static, and it must point at the local server before a run saves its
    // result.
    ScoreService::baseAddress = "http://127.0.0.1:" + std::to_string(service.Port());
    // A failed ASSERT returns from the middle of the test; the destructor still puts the default
    // address back for later tests.
    struct Restore {
        ~Restore() { ScoreService::baseAddress = ScoreService::kDefaultAddress; }
    } restore;

    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Title"));
    c.world.Step();
    // Taken on the title after one frame, the same point play again returns to, so the two
    // pictures can be compared directly.
    const RunState fresh = Snapshot();

    // The perfect run must come first: its saved result is one of the eleven that push the second
    // run down to rank 12. Both runs share one Child, so values left over from the first would
    // show in the second.
    for (bool well : {true, false}) {
        SCOPED_TRACE(well ? "perfect" : "wrong answers");
        const std::string name = well ? "มานี" : "ปิติ";
        RunSeen seen;
        ASSERT_TRUE(PlayWholeRun(c, well, name, seen));
        std::cout << (well ? "perfect: " : "wrong answers: ") << Describe(seen) << "\n";
        // Without this, the reset check at the end of the loop would also pass if Snapshot watched
        // nothing that a run changes.
        EXPECT_NE(Snapshot(), fresh) << "the run changed the scores";

        c.Tap("BoardButton");
        // The rows arrive from the server some frames after the tap. Ten are expected when the
        // player is among the top ten, eleven when the player's own row is added below them.
        const bool filled = test::StepUntil(
            c.world, [&] { return c.world.Find("Table")->transform.Children().size() >= (well ? 10u : 11u); }, 10);
        ASSERT_TRUE(filled) << c.world.LogText();
        c.world.Step();
        EXPECT_FALSE(c.Seen("NetworkError"));
        const std::vector<Row> rows = BoardRows(c);
        if (well) {
            // Eleven results are stored by now, yet the board stops at ten because the player's
            // row is already among them.
            ASSERT_EQ(rows.size(), 10u);
            EXPECT_EQ(rows[0].rank, "1");
            EXPECT_EQ(rows[0].name, name);
            EXPECT_EQ(rows[0].score, seen.total);
            EXPECT_TRUE(rows[0].lit);
            for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i].lit) << i;
        } else {
            ASSERT_EQ(rows.size(), 11u);
            for (size_t i = 0; i < 10; ++i) EXPECT_FALSE(rows[i].lit) << i;
            EXPECT_EQ(rows[10].rank, "12") << "ten seeded and the perfect run rank above it";
            EXPECT_EQ(rows[10].name, name);
            EXPECT_EQ(rows[10].score, seen.total);
            EXPECT_TRUE(rows[10].lit);
        }
        c.Tap("closeBoard");

        // Play again: the title, and a new run from the start values.
        c.Tap("againButton");
        ASSERT_TRUE(c.WaitForScene("Title", 3));
        EXPECT_TRUE(c.Seen("titlePage"));
        // Checked in both passes, so the wrong-answer run is also known to have started from fresh
        // values.
        EXPECT_EQ(Snapshot(), fresh) << "every score, flag and variable is back at its start value";
    }
}
#endif

} // namespace
} // namespace tq
