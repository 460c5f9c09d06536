/*
 * Plays the counting game on a small scene written as JSON text, with answers given by direct
 * calls to SelectChoice and time moved in simulated steps. PanelScene writes the scene and
 * Game4Panel seeds the random numbers, loads it and steps once, which brings up the first
 * question. The tests then read what the player would see or hear: active teeth, label texts and
 * sound counts. The end of a game is counted in a global variable that the scene's own end chain
 * raises, so a second ending would show up as 2.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "events/event_setting.h"
#include "minigames/game4_event.h"
#include "support/test_world.h"

namespace tq {
namespace {

constexpr int kEndCount = 4; // global variable the end chain counts up

// The process id in the folder name keeps test processes that run at the same time from writing
// into each other's files.
std::filesystem::path Game4Sounds() {
    auto root = std::filesystem::temp_directory_path() / ("tq-game4-content-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "sounds");
    // One-byte files are enough here, because the tests count plays by path and never look at the
    // sound itself.
    for (const char* name : {"right", "wrong", "win"})
        std::ofstream(root / "sounds" / (std::string(name) + ".wav")) << "x";
    return root;
}

// A counting panel: five teeth a side, nine prepared mouths whose entry k is answered
// by k + 1, the labels, and an end chain that counts its runs.
std::string PanelScene(const std::string& extra) {
    // Each piece added to this string ends with a comma, because the panel object is always
    // written after it and closes the list.
    std::string objects = R"({ "id": "canvas" }, { "id": "answerSpot" },
      { "id": "score", "components": [ { "class": "TextLabel", "text": "0" } ] },
      { "id": "clock", "components": [ { "class": "TextLabel" } ] },
      { "id": "tapped", "components": [ { "class": "StyledTextLabel" } ] },
      { "id": "end", "components": [ { "class": "EventActivator", "startCondition": "None" },
          { "class": "EventSetting", "type": "ControlVariable", "intVar": 4, "math": "Plus", "intVar2": 1 } ] },)";
    std::string left, right, questions;
    for (int i = 0; i < 5; ++i) {
        objects += R"({ "id": "l)" + std::to_string(i) + R"(" }, { "id": "r)" + std::to_string(i) + R"(" },)";
        left += std::string(i ? ", " : "") + "\"l" + std::to_string(i) + "\"";
        right += std::string(i ? ", " : "") + "\"r" + std::to_string(i) + "\"";
    }
    for (int k = 0; k < 9; ++k) {
        objects += R"({ "id": "q)" + std::to_string(k) + R"(" },)";
        questions += std::string(k ? ", " : "") + R"({ "toothObj": "q)" + std::to_string(k) + R"(", "answer": )" +
                     std::to_string(k + 1) + " }";
    }
    // The extra text lands inside the Game4Event fields, after all the others, so it has to begin
    // with a comma. It may name a field again: the test without questions passes a second, empty
    // questionsV2 and needs that later one to win.
    return R"({ "objects": [ )" + objects + R"(
      { "id": "panel", "components": [ { "class": "SoundPlayer" },
        { "class": "Game4Event", "leftTooth": [)" +
           left + R"(], "rightTooth": [)" + right + R"(], "questionsV2": [)" + questions + R"(],
          "scoreText": "score", "textholder": "clock", "TMP": "tapped", "endGameEvent": "end", "Canvas": "canvas",
          "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav",
          "ansprefab": "Ans", "TargetAns": "answerSpot")" +
           extra + R"( } ] } ] })";
}

struct Game4Panel {
    TestWorld world{Game4Sounds(), 1.0f / 60.0f};
    Game4Event* game = nullptr;

    explicit Game4Panel(const std::string& extra = "", uint64_t seed = 1) {
        // Seeded before the scene is loaded and stepped, so that even the first question is the
        // same for a given seed.
        world.runtime.random.Seed(seed);
        world.runtime.TemplateFromText("Ans", R"({ "objects": [ { "id": "ans", "name": "answer",
            "components": [ { "class": "StyledTextLabel" } ] } ] })");
        world.runtime.TemplateFromText("Wrong", R"({ "objects": [ { "id": "wrongMark" } ] })");
        world.Load(PanelScene(extra));
        // Checked before the first step on purpose. A panel with no questions logs its line during
        // that step, and the check would fail if it came afterwards.
        EXPECT_EQ(world.LogText(), "");
        game = world.Find("panel")->GetComponent<Game4Event>();
        world.Step();
    }
    // The side is 'l' or 'r', which joined with the index gives ids such as "l0". The number of
    // active teeth on a side is the number the player counts.
    int Shown(char side) {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += world.Find(side + std::to_string(i))->ActiveSelf() ? 1 : 0;
        return n;
    }
    // The prepared mouth on show, or -1.
    int ShownQuestion() {
        int shown = -1;
        for (int k = 0; k < 9; ++k)
            if (world.Find("q" + std::to_string(k))->ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "one picture at a time";
                shown = k;
            }
        return shown;
    }
    std::string Text(const char* id) { return world.Find(id)->GetComponent<TextLabel>()->text; }
    // The counter is global, not part of the panel. Tests that build a second panel expect 1 from
    // it again, so they rely on a new panel starting from zero.
    int Ends() const { return EventSetting::globalInt[kEndCount]; }
    int WinSounds() { return world.runtime.audio.CountPlays("sounds/win.wav"); }
};

TEST(Game4, FirstVersionDrawsTwoToNineNeverOneLeftToothFirstNorTheSameLeftCountTwice) {
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        // The high limit keeps the game from ending within the 30 questions of the longest run.
        Game4Panel p(R"(, "maxStage": 100)", seed);
        EXPECT_NE(p.Shown('l'), 1) << "seed " << seed << ": the first question never has one left tooth";
        int previousLeft = p.Shown('l');
        // Seed 1 follows a long chain of 30 questions, while the other 24 seeds look at two each,
        // enough to test the first draw and one change of the left count.
        for (int q = 0; q < (seed == 1 ? 30 : 2); ++q) {
            const int left = p.Shown('l'), right = p.Shown('r');
            SCOPED_TRACE("seed " + std::to_string(seed) + " question " + std::to_string(q));
            EXPECT_GE(left, 1);
            EXPECT_GE(right, 1);
            EXPECT_LE(left + right, 9) << "5 + 5 is drawn again";
            EXPECT_EQ(p.game->TotalValue(), left + right);
            if (q > 0) {
                EXPECT_NE(left, previousLeft);
            }
            previousLeft = left;
            p.game->SelectChoice(left + right);
            // A right answer is shown for 3 s and taps count again 1 s later, so 4.05 s is just
            // enough for the next SelectChoice to be accepted.
            p.world.StepSeconds(4.05);
        }
    }
}

TEST(Game4, ARightAnswerShowsItForThreeSecondsAndTapsCountAgainOneSecondLater) {
    Game4Panel p;
    const int answer = p.game->TotalValue();
    // Picks a number that is sure to be wrong: 2, or 3 when the answer is 2.
    p.game->SelectChoice(answer == 2 ? 3 : 2);
    EXPECT_EQ(p.Text("tapped"), answer == 2 ? "3" : "2");
    EXPECT_EQ(p.world.runtime.audio.CountPlays("sounds/wrong.wav"), 1);
    EXPECT_EQ(Game4Event::score, 0);
    p.world.Step();

    // Comes one step after the wrong tap and still scores, so a wrong answer does not start the
    // waiting time that a right one does.
    p.game->SelectChoice(answer);
    EXPECT_EQ(Game4Event::score, 10);
    EXPECT_EQ(p.Text("score"), "10");
    p.world.Step();
    SceneObject* shown = p.world.Find("answer");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform.Parent(), &p.world.Find("answerSpot")->transform);
    EXPECT_EQ(shown->GetComponent<StyledTextLabel>()->text, std::to_string(answer));

    // Taps in the next four seconds change nothing, not even the tapped number.
    for (double t : {0.5, 1.0, 1.4, 0.3}) {
        p.world.StepSeconds(t);
        p.game->SelectChoice(p.game->TotalValue());
        p.game->SelectChoice(1);
    }
    EXPECT_EQ(Game4Event::score, 10);
    EXPECT_EQ(p.world.runtime.audio.CountPlays("sounds/wrong.wav"), 1);
    EXPECT_EQ(p.world.Find("answer"), nullptr) << "the pop-up goes after 3 s";
    EXPECT_EQ(p.Text("tapped"), "") << "cleared with the next question";
    // Brings the total to a little over 4.1 s, just past the moment when taps count again.
    p.world.StepSeconds(0.9);
    p.game->SelectChoice(p.game->TotalValue());
    EXPECT_EQ(Game4Event::score, 20);
}

TEST(Game4, AWrongTapShowsItsEffectWithoutTheRightOne) {
    Game4Panel p(R"(, "IncorrectPrefab": "Wrong")");
    p.game->SelectChoice(p.game->TotalValue() + 1);
    p.world.Step();
    EXPECT_NE(p.world.Find("wrongMark"), nullptr);
    // The wrong mark has to be gone by now, well before the 3 s that a right answer's pop-up
    // stays.
    p.world.StepSeconds(1.3);
    EXPECT_EQ(p.world.Find("wrongMark"), nullptr);
}

TEST(Game4, TenRightAnswersGiveAHundredAndEndOnceWhateverTheScore) {
    Game4Panel p;
    // Ten answers reach the default maxStage of 10, and the end comes in place of an eleventh
    // question.
    for (int i = 0; i < 10; ++i) {
        p.game->SelectChoice(p.game->TotalValue());
        p.world.StepSeconds(4.05);
    }
    EXPECT_EQ(Game4Event::score, 100);
    EXPECT_EQ(p.Ends(), 1);
    EXPECT_EQ(p.WinSounds(), 1);
    EXPECT_TRUE(p.world.Logged("End Game"));
    p.game->SelectChoice(p.game->TotalValue());
    p.world.StepSeconds(5);
    EXPECT_EQ(Game4Event::score, 100) << "taps after the end are ignored";
    EXPECT_EQ(p.Ends(), 1);

    // The score does not choose: a low score ends the same way.
    Game4Panel low(R"(, "maxStage": 1)");
    // Set after the panel is built, because a new panel starts with a score of 0. The right answer
    // brings it to -40, still far below zero when the game ends.
    Game4Event::score = -50;
    low.game->SelectChoice(low.game->TotalValue());
    // The end comes when the next question would be due, 3 s after the answer, so there is no need
    // to wait for the extra second.
    low.world.StepSeconds(3.1);
    EXPECT_EQ(low.Ends(), 1);
}

TEST(Game4, SecondVersionShowsEveryPictureOnceAndEndsWhenTheyRunOutBeforeMaxStage) {
    Game4Panel p(R"(, "version": "Version2")"); // maxStage 10 with nine pictures
    std::set<int> seen;
    // Nine rounds use up entries 0 to 8. The set catches a repeat at once, and the answer k + 1
    // ties the picture on show to the total the game expects.
    for (int i = 0; i < 9; ++i) {
        const int k = p.ShownQuestion();
        ASSERT_GE(k, 0);
        EXPECT_TRUE(seen.insert(k).second) << "picture " << k << " came twice";
        EXPECT_EQ(p.game->TotalValue(), k + 1);
        p.game->SelectChoice(k + 1);
        p.world.StepSeconds(4.05);
    }
    EXPECT_EQ(Game4Event::score, 90);
    EXPECT_TRUE(p.world.Logged("Game4Event: every question has been shown before stage 10; the game ends"));
    EXPECT_EQ(p.Ends(), 1);
    EXPECT_EQ(p.WinSounds(), 1);
    p.game->SelectChoice(p.game->TotalValue());
    p.world.StepSeconds(4.05);
    EXPECT_EQ(Game4Event::score, 90);
    EXPECT_EQ(p.Ends(), 1);
}

TEST(Game4, ATimeOutThenTheLastRightAnswerEndsOnce) {
    Game4Panel p(R"(, "timer": 3, "maxStage": 1)");
    // The label shows the full time before StartTimeCounter is called.
    EXPECT_EQ(p.Text("clock"), "00:03");
    p.game->StartTimeCounter();
    p.world.StepSeconds(1.3);
    EXPECT_EQ(p.Text("clock"), "00:02");
    // Given at 1.3 s, this answer makes the next question due at about 4.3 s, but the clock runs
    // out at 3 s. The next check, at 3.4 s, finds the time-out ending alone, and the one at 5.4 s
    // comes after the answer's own wait has finished.
    p.game->SelectChoice(p.game->TotalValue()); // its next-question wait outlasts the clock
    p.world.StepSeconds(2.1);
    EXPECT_EQ(p.Text("clock"), "00:00");
    EXPECT_TRUE(p.world.Logged("End Game Time Out."));
    EXPECT_EQ(p.Ends(), 1);
    p.world.StepSeconds(2);
    EXPECT_EQ(p.Ends(), 1) << "the last answer after the time-out fires nothing more";
    EXPECT_EQ(p.WinSounds(), 1);
    int endLines = 0;
    // Whole lines are compared, since the time-out line begins with the same words.
    for (const auto& line : p.world.LogLines()) endLines += line == "End Game" ? 1 : 0;
    EXPECT_EQ(endLines, 0);

    // A time-out while taps are accepted: a later right answer no longer counts.
    Game4Panel q(R"(, "timer": 1)");
    q.game->StartTimeCounter();
    q.world.StepSeconds(1.5);
    ASSERT_EQ(q.Ends(), 1);
    q.game->SelectChoice(q.game->TotalValue());
    // The first panel had scored 10, so this 0 also depends on the new panel having cleared the
    // shared score.
    EXPECT_EQ(Game4Event::score, 0);
}

TEST(Game4, NoQuestionToShowEndsAtOnceWithOneLine) {
    Game4Panel p(R"(, "version": "Version2", "questionsV2": [])");
    EXPECT_TRUE(p.world.Logged("Game4Event: no question to show; the game ends"));
    EXPECT_EQ(p.Ends(), 1);
}

} // namespace
} // namespace tq
