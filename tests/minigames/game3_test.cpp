/*
 * Tests the counting quiz: one mouth picture is shown, and the button with its number has to be
 * tapped. QuizScene composes a panel from the settings, and Quiz seeds the random source, loads
 * that scene and offers helpers that read the buttons and tap them. A right answer adds 10 points,
 * moves the stage on and draws another question; a wrong one gives only its feedback. The game
 * ends by the last answer or by the clock, whichever comes first, and then starts one of two
 * chains that add 1 to a global variable. The tests check that this happens exactly once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game3_event.h"
#include "minigames/hour_glass_timer.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Both numbers must agree with the intVar values 11 and 12 in QuizScene. Counting runs, and not
// just raising a flag, makes a chain that fires twice visible.
constexpr int kGoodRuns = 11; // global variables the result chains count their runs in
constexpr int kBadRuns = 12;

// The knobs a test can turn, usually by naming just the fields it needs. maxStage is the number of
// right answers that end the game, and timer is the number of clock ticks before time runs out.
struct QuizSetup {
    int questions = 9;
    int maxStage = 10;
    int timer = 120;
    bool defaultQuestions = false; // leave the class's own nine entries
};

// A quiz panel wired as the scene wires it: four buttons that call SelectChoice with their
// index, a mouth per question, the hourglass, and result chains that count their runs.
std::string QuizScene(const QuizSetup& setup) {
    // The canvas comes first, so each piece added later begins with a comma and the object list
    // stays valid whatever the number of questions.
    std::string s = R"({ "objects": [ )" + std::string(uitest::kCanvas);
    // The buttons sit at -300, -100, 100 and 300 and are 120 wide, which leaves gaps of 80, so a
    // tap on the middle of one cannot hit its neighbour. Each has a text child named after it,
    // such as b0.text, where the tests read its number.
    for (int b = 0; b < 4; ++b) {
        const std::string id = "b" + std::to_string(b);
        s += R"(, { "id": ")" + id + R"(", "parent": "canvas", "components": [
            { "class": "RectLayout", "anchoredPosition": [)" +
             std::to_string(-300 + 200 * b) + R"(, -250], "sizeDelta": [120, 120] },
            { "class": "UiImage" },
            { "class": "Button", "onClick": [ { "target": "quiz", "operation": "SelectChoice", "argument": )" +
             std::to_string(b) + R"( } ] } ] },
          { "id": ")" +
             id + R"(.text", "parent": ")" + id + R"(", "components": [ { "class": "TextLabel" } ] })";
    }
    // Gathered on the side while the mouth objects are written, because the list belongs inside
    // the quiz component, which comes at the very end.
    std::string questions;
    for (int q = 0; q < setup.questions; ++q) {
        s += R"(, { "id": "mouth)" + std::to_string(q) + R"(", "parent": "canvas" })";
        questions += (q ? ", " : "") + std::string(R"({ "mouthObj": "mouth)") + std::to_string(q) + R"(" })";
    }
    s += R"(, { "id": "score", "components": [ { "class": "TextLabel", "text": "0" } ] },
      { "id": "clock", "components": [ { "class": "TextLabel" } ] },
      { "id": "top", "parent": "canvas", "components": [ { "class": "RectLayout" }, { "class": "UiImage" } ] },
      { "id": "bottom", "parent": "canvas", "components": [ { "class": "RectLayout" }, { "class": "UiImage" } ] },
      { "id": "glass", "components": [ { "class": "HourGlassTimer", "HourGlass_Top": "top", "HourGlass_Bottom": "bottom" } ] },
      { "id": "good", "components": [ { "class": "EventActivator", "startCondition": "None" },
          { "class": "EventSetting", "type": "ControlVariable", "intVar": 11, "math": "Plus", "intVar2": 1 } ] },
      { "id": "bad", "components": [ { "class": "EventActivator", "startCondition": "None" },
          { "class": "EventSetting", "type": "ControlVariable", "intVar": 12, "math": "Plus", "intVar2": 1 } ] },
      { "id": "quiz", "components": [ { "class": "SoundPlayer" }, { "class": "Game3Event",
          "choice": ["b0", "b1", "b2", "b3"], "maxStage": )" +
         std::to_string(setup.maxStage) + R"(, "timer": )" + std::to_string(setup.timer) + R"(,
          "scoreText": "score", "texthold": "clock", "hourglassobj": "glass",
          "goodScoreEvent": "good", "badScoreEvent": "bad",
          "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav")";
    // Leaving the key out is not the same as giving an empty list: without it the component keeps
    // its own entries, while an empty list would leave it with no questions.
    if (!setup.defaultQuestions) s += R"(, "questions": [)" + questions + "]";
    s += " } ] } ] }";
    return s;
}

struct Quiz {
    TestWorld world;
    Game3Event* game = nullptr;

    explicit Quiz(const QuizSetup& setup = {}, uint64_t seed = 0x7007u) {
        // Seeded before loading, so that the first question drawn already depends on the seed and
        // a failing run can be repeated.
        world.runtime.random.Seed(seed);
        world.Load(QuizScene(setup));
        EXPECT_EQ(world.LogText(), "");
        game = world.Find("quiz")->GetComponent<Game3Event>();
        world.Step();
    }
    std::string Label(const std::string& id) { return world.Find(id)->GetComponent<TextLabel>()->text; }
    std::array<int, 4> Numbers() {
        std::array<int, 4> n{};
        // std::stoi throws on an empty or non-numeric label, so a button that was not filled fails
        // the test at once and is not read as 0.
        for (int b = 0; b < 4; ++b) n[b] = std::stoi(Label("b" + std::to_string(b) + ".text"));
        return n;
    }
    // The mouth on screen, as a child sees it: -1 when none or several show.
    int ShownMouth(int questions) {
        // A second visible mouth turns the result into -2 and not back into -1, because at -1 a
        // third one would be taken for the first and hide the fault. Both negative values leave as
        // -1.
        int shown = -1;
        for (int q = 0; q < questions; ++q)
            if (world.Find("mouth" + std::to_string(q))->ActiveSelf()) shown = shown == -1 ? q : -2;
        return shown < 0 ? -1 : shown;
    }
    // Taps the button that shows `number`, or a button that does not when `right` is false.
    void TapNumber(int number, bool right = true) {
        const std::array<int, 4> n = Numbers();
        // Takes the first button whose match agrees with what is asked for. With numbers 4, 7, 2,
        // 9, a call for 4 taps the first button, and a call for 4 with right set to false taps the
        // second.
        for (int b = 0; b < 4; ++b)
            if ((n[b] == number) == right) {
                uitest::Tap(world, uitest::MiddleOf(world, "b" + std::to_string(b)));
                return;
            }
        ADD_FAILURE() << "no button for " << number;
    }
    // Question ids count from 0 and the numbers on the buttons from 1, so question 0 is answered
    // by the button that shows 1.
    void AnswerRight() { TapNumber(game->QuestionId() + 1); }
    int LogCount(const std::string& line) const {
        const auto& lines = world.LogLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int Good() const { return EventSetting::globalInt[kGoodRuns]; }
    int Bad() const { return EventSetting::globalInt[kBadRuns]; }
};

TEST(Game3, EachPictureIsAnsweredByItsNumberAndTheFourNumbersDifferFromEachOtherAndFromTheLastQuestions) {
    std::set<int> rightNumbersSeen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Score and the chain counters are static and would carry over from one seed to the next.
        ResetProcessState();
        Quiz quiz({}, seed);
        std::array<int, 4> before = quiz.Numbers();
        for (int answer = 0; answer < 8; ++answer) {
            const int shown = quiz.ShownMouth(9);
            // Stops the test here if no mouth or several are showing, since the value is used for
            // the expected number right below.
            ASSERT_GE(shown, 0) << "exactly one mouth shows";
            const std::array<int, 4> n = quiz.Numbers();
            const int right = quiz.game->RightChoice();
            EXPECT_EQ(n[right], shown + 1);
            rightNumbersSeen.insert(n[right]);
            EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), 4u) << "four different numbers";
            for (int b = 0; b < 4; ++b) {
                EXPECT_GE(n[b], 1);
                EXPECT_LE(n[b], 9);
                // The right button is skipped because its number is dictated by the picture and
                // may repeat an old one. For the first question there are no earlier numbers to
                // compare with.
                if (b == right || answer == 0) continue;
                // The buttons are refilled in order and the old numbers are not cleared first,
                // so a wrong number also avoids the old numbers of this and the later buttons.
                for (int later = b; later < 4; ++later)
                    if (later != right) {
                        EXPECT_NE(n[b], before[later]) << "button " << b << " vs old " << later;
                    }
            }
            before = n;
            quiz.AnswerRight();
        }
        EXPECT_EQ(quiz.game->stage, 8);
        EXPECT_EQ(Game3Event::score, 80);
        EXPECT_EQ(quiz.Label("score"), "80");
    }
    // One seed adds at most eight right numbers, one per answer, so a full set of nine can come
    // only from several seeds together. It shows that no question is left out of the draw.
    EXPECT_EQ(rightNumbersSeen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Game3, AWrongTapCostsOnlyTheWrongFeedback) {
    Quiz quiz;
    const int shown = quiz.ShownMouth(9);
    const std::array<int, 4> numbers = quiz.Numbers();
    quiz.TapNumber(shown + 1, false);
    // The buttons do not change after a wrong answer, so this taps the same one again, and each
    // tap gives its own sound and log line.
    quiz.TapNumber(shown + 1, false);
    EXPECT_EQ(Game3Event::score, 0);
    EXPECT_EQ(quiz.game->stage, 0);
    EXPECT_EQ(quiz.ShownMouth(9), shown) << "the question stays";
    EXPECT_EQ(quiz.Numbers(), numbers) << "and its buttons";
    EXPECT_EQ(quiz.world.runtime.audio.CountPlays("sounds/wrong.wav"), 2);
    EXPECT_EQ(quiz.LogCount("Wrong"), 2);
}

TEST(Game3, WithTheClassDefaultsTheNinthRightAnswerGoesOnAndTheTenthEndsTheGameOnce) {
    // Nine questions and ten right answers: the questions come round again.
    Quiz quiz({.questions = 0, .defaultQuestions = true});
    // With no questions in the setup the scene has no mouth objects, so these answers go to the
    // component directly by choice index and not by what is on screen.
    for (int answer = 0; answer < 9; ++answer) quiz.game->SelectChoice(quiz.game->RightChoice());
    // Nine right answers use up all nine questions while the game wants ten. The ninth must bring
    // the list round again, say so once and leave the game running.
    EXPECT_EQ(quiz.LogCount("Game 3: every question has been shown; they come round again"), 1);
    EXPECT_EQ(quiz.game->stage, 9);
    EXPECT_FALSE(quiz.game->Ended());
    quiz.game->SelectChoice(quiz.game->RightChoice());
    quiz.world.Step();
    EXPECT_EQ(Game3Event::score, 100);
    EXPECT_EQ(quiz.LogCount("End Game"), 1);
    EXPECT_EQ(quiz.Good(), 1);
    EXPECT_EQ(TitleEvent::stage, 7);

    // The same with pictures: the one just shown does not come straight back.
    ResetProcessState();
    // Nine mouths this time, so that a tap can be worked out from the picture and the round of
    // questions is also seen on screen.
    Quiz pictures({.questions = 9, .maxStage = 10});
    for (int answer = 0; answer < 9; ++answer) pictures.AnswerRight();
    const int last = pictures.game->QuestionId();
    EXPECT_GE(pictures.ShownMouth(9), 0);
    pictures.AnswerRight();
    EXPECT_EQ(pictures.Good(), 1);
    // The last right answer still draws a new question, so the id changes even though the game is
    // over. It also shows that the question just answered is not drawn twice running.
    EXPECT_NE(pictures.game->QuestionId(), last);
}

TEST(Game3, TooFewQuestionsForThreeWrongNumbersStillGiveFourDifferentNumbers) {
    for (int questions : {1, 3, 4}) {
        SCOPED_TRACE(questions);
        ResetProcessState();
        // Six right answers are needed and the loop gives five, so the game runs throughout the
        // checks and is ended by the answer after the loop.
        Quiz quiz({.questions = questions, .maxStage = 6});
        for (int answer = 0; answer < 5; ++answer) {
            const std::array<int, 4> n = quiz.Numbers();
            EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), 4u);
            EXPECT_EQ(n[quiz.game->RightChoice()], quiz.ShownMouth(questions) + 1);
            // For 1, 3 and 4 questions the limit is 4 each time. With a single question the right
            // number is always 1, and 2, 3 and 4 have to fill the other buttons although no such
            // questions exist.
            for (int v : n) EXPECT_LE(v, std::max(questions, 4));
            quiz.AnswerRight();
        }
        // The message belongs to the setup and not to the draw: it appears once even though five
        // more questions have been drawn by now.
        EXPECT_EQ(quiz.LogCount("Game 3 has fewer than five questions; wrong numbers are drawn from 1 to 4"), 1);
        quiz.AnswerRight();
        EXPECT_EQ(quiz.Good(), 1);
    }
}

TEST(Game3, TapsAfterTheLastAnswerEndNothingAgain) {
    Quiz quiz({.maxStage = 2});
    quiz.AnswerRight();
    quiz.AnswerRight();
    // Two right answers make 20 points, which is below the pass mark, so this short game ends on
    // the bad side.
    EXPECT_EQ(quiz.Bad(), 1);
    const std::array<int, 4> numbers = quiz.Numbers();
    // Tapping all four buttons is sure to include the right one, so the unchanged score and stage
    // show that even a right answer no longer counts.
    for (int tap = 0; tap < 4; ++tap) uitest::Tap(quiz.world, uitest::MiddleOf(quiz.world, "b" + std::to_string(tap)));
    quiz.world.Step(3);
    EXPECT_EQ(quiz.Bad(), 1);
    EXPECT_EQ(quiz.Good(), 0);
    EXPECT_EQ(Game3Event::score, 20);
    EXPECT_EQ(quiz.game->stage, 2);
    EXPECT_EQ(quiz.Numbers(), numbers) << "the last question drawn stays";
    EXPECT_EQ(quiz.LogCount("End Game"), 1);
    EXPECT_EQ(quiz.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
}

TEST(Game3, TheClockFillsTheHourglassAndAtTimeOutThePassMarkPicksTheChainOnce) {
    Quiz quiz({.timer = 120});
    EXPECT_EQ(quiz.Label("clock"), "02:00");
    quiz.game->StartTimeCounter();
    quiz.world.frameTime = 0.1f; // whole ticks either way; fewer frames to the minute
    // The extra 0.3 s carries the clock past its sixtieth tick without coming near the next one.
    quiz.world.StepSeconds(60.3);
    quiz.world.frameTime = 0.02f;
    quiz.world.Step(); // the glass shows the sand in the frame after the tick
    auto* glass = quiz.world.Find("glass")->GetComponent<HourGlassTimer>();
    // Sixty of 120 ticks make 0.5, which top and bottom each show as half full, while the label
    // counts down from 120 to 60 seconds.
    EXPECT_FLOAT_EQ(glass->PercenSand, 0.5f) << "half the sand after 60 of 120 ticks";
    EXPECT_FLOAT_EQ(quiz.world.Find("top")->GetComponent<UiImage>()->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(quiz.world.Find("bottom")->GetComponent<UiImage>()->fillAmount, 0.5f);
    EXPECT_EQ(quiz.Label("clock"), "01:00");

    struct Case {
        int rightAnswers;
        bool good;
    };
    // Three right answers make 30 points and pass, two make 20 and do not. Both are short of the
    // four that would end the game, so only the clock can end it.
    for (const Case& c : {Case{3, true}, Case{2, false}}) {
        SCOPED_TRACE(c.rightAnswers);
        ResetProcessState();
        Quiz timed({.maxStage = 4, .timer = 5});
        timed.game->StartTimeCounter();
        for (int i = 0; i < c.rightAnswers; ++i) timed.AnswerRight();
        timed.world.StepSeconds(5.5);
        EXPECT_EQ(timed.LogCount("End Game Timer Out."), 1);
        EXPECT_EQ(timed.Label("clock"), "00:00");
        EXPECT_EQ(timed.Good(), c.good ? 1 : 0);
        EXPECT_EQ(timed.Bad(), c.good ? 0 : 1);
        EXPECT_EQ(TitleEvent::stage, 7);

        // The buttons are still there: reaching the last answer late ends nothing again.
        const int score = Game3Event::score;
        // Supplies the answers still missing up to four, the number that would have ended the game
        // in time. The score was noted before and must not move.
        for (int i = c.rightAnswers; i < 4; ++i) timed.AnswerRight();
        timed.world.Step(3);
        EXPECT_EQ(Game3Event::score, score);
        // LogCount compares whole lines, so the time-out message, which begins with the same
        // words, is not counted here.
        EXPECT_EQ(timed.LogCount("End Game"), 0);
        EXPECT_EQ(timed.Good() + timed.Bad(), 1);
        EXPECT_EQ(timed.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
    }
}

TEST(Game3, NoTimeLeftOnStartEndsByTimeOutBeforeAnyTick) {
    Quiz quiz({.timer = 0});
    EXPECT_EQ(quiz.Label("clock"), "00:00");
    quiz.game->StartTimeCounter();
    // Even with no time on the clock the end does not come at once: after 0.2 s the game is still
    // open, and by 0.3 s it has ended, well before a first full second.
    quiz.world.StepSeconds(0.2);
    EXPECT_FALSE(quiz.game->Ended());
    quiz.world.StepSeconds(0.1);
    EXPECT_TRUE(quiz.game->Ended());
    EXPECT_EQ(quiz.LogCount("End Game Timer Out."), 1);
    EXPECT_EQ(quiz.Bad(), 1);
    // With a total of 0 there is no share of time to work out, so the glass has to hold the full
    // value of 1.
    EXPECT_EQ(quiz.world.Find("glass")->GetComponent<HourGlassTimer>()->PercenSand, 1.0f) << "never divided by 0";
}

TEST(Game3, AQuizWithoutQuestionsOrWithFewerButtonsSaysSoAndKeepsRunning) {
    TestWorld world;
    // The list has two entries, both null, and the questions are given as an empty list, so the
    // class's own entries do not step in.
    world.Load(R"({ "objects": [ { "id": "quiz", "components": [ { "class": "Game3Event", "choice": [null, null],
        "questions": [] } ] } ] })");
    world.Step(2);
    EXPECT_TRUE(world.Logged("Game 3 wants 4 choice buttons, has 2"));
    EXPECT_TRUE(world.Logged("Game 3 has no questions to show"));
    auto* game = world.Find("quiz")->GetComponent<Game3Event>();
    // Index 3 lies beyond the two buttons and no question is showing. The call is still answered
    // as a wrong choice, and the frame after it runs as usual.
    game->SelectChoice(3);
    world.Step();
    EXPECT_TRUE(world.Logged("Wrong"));
}

} // namespace
} // namespace tq
