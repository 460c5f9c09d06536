/*
 * Runs a timed quiz in which the right button shows the number of the question on screen.
 * RandomQuestion draws a question not yet used and GenerateChoice fills the buttons, keeping their
 * numbers in otherChoice. SelectChoice scores the press and moves on, while TimeCounter counts
 * down beside it. Both can reach EndGame, where the ended flag lets only the first one report a
 * result. The member stage counts right answers here and is separate from TitleEvent::stage.
 */
#include "minigames/game3_event.h"

#include <algorithm>

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "minigames/hour_glass_timer.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void Game3Event::Describe(ClassBuilder<Game3Event>& c) {
    TQ_FIELD(c, choice);
    TQ_FIELD(c, stage);
    TQ_FIELD(c, maxStage);
    TQ_FIELD(c, scoreText);
    TQ_FIELD(c, rightEffect);
    TQ_FIELD(c, wrongEffect);
    TQ_FIELD(c, Canvas);
    TQ_FIELD(c, rightSound);
    TQ_FIELD(c, wrongSound);
    TQ_FIELD(c, winSound);
    TQ_FIELD(c, timer);
    TQ_FIELD(c, texthold);
    TQ_FIELD(c, questions);
    TQ_FIELD(c, goodScoreEvent);
    TQ_FIELD(c, badScoreEvent);
    TQ_FIELD(c, hourglassobj);
    TQ_OPERATION(c, SelectChoice);
    TQ_OPERATION(c, StartTimeCounter);
    TQ_OPERATION(c, RandomQuestion);
    TQ_OPERATION(c, GenerateChoice);
    TQ_OPERATION(c, RightAnswer);
    TQ_OPERATION(c, WrongAnswer);
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

// Works on a copy, so an error leaves the caller's question untouched, and a key that is absent
// keeps its current value. An empty string means success.
std::string ReadField(const Json& j, Game3Event::QuestionData& out, FieldReader& reader) {
    if (!j.is_object()) return "expected a question object, got " + JsonKind(j);
    Game3Event::QuestionData question = out;
    for (const auto& [key, value] : j.items()) {
        std::string error;
        if (key == "mouthObj") error = ReadField(value, question.mouthObj, reader);
        else if (key == "done") error = ReadField(value, question.done, reader);
        else error = "no such question setting";
        if (!error.empty()) return "'" + key + "': " + error;
    }
    out = std::move(question);
    return {};
}

void RemapField(Game3Event::QuestionData& question, const LinkRemap& remap) { RemapField(question.mouthObj, remap); }

std::string FieldTypeName(const Game3Event::QuestionData*) { return "question (mouthObj, done)"; }

// These keys must match the ones ReadField accepts, since it rejects unknown names.
Json WriteField(const Game3Event::QuestionData& question) {
    return Json{{"mouthObj", WriteField(question.mouthObj)}, {"done", question.done}};
}

// The smaller size keeps every button index valid in both lists: three buttons and four numbers
// give 3.
size_t Game3Event::ButtonCount() const { return std::min(choice.size(), otherChoice.size()); }

void Game3Event::Start() {
    if (choice.size() != otherChoice.size())
        LogLine("Game 3 wants " + std::to_string(otherChoice.size()) + " choice buttons, has " +
                std::to_string(choice.size()));
    // Keeps the full time before the countdown lowers timer, as the divisor for the hourglass
    // share.
    maxtimer = timer;
    // Wrong numbers are drawn from 1 up, so a 0 marks a button without a number and rules nothing
    // out. This has to come before the first question is drawn.
    otherChoice = {0, 0, 0, 0};
    RandomQuestion();
    if (texthold) texthold->text = ClockText(timer);
}

void Game3Event::RandomQuestion() {
    const int32_t count = static_cast<int32_t>(questions.size());
    if (count == 0) {
        LogLine("Game 3 has no questions to show");
        return;
    }
    // The draw below only ends on a question not yet shown; when none is left the
    // questions come round again, the one on screen last.
    if (std::all_of(questions.begin(), questions.end(), [](const QuestionData& q) { return q.done; })) {
        LogLine("Game 3: every question has been shown; they come round again");
        // With three questions and number 1 on screen, the flags become false, true, false, so the
        // next draw is 0 or 2. A single question stays unmarked, or the draw below would not end.
        for (int32_t i = 0; i < count; ++i) questions[static_cast<size_t>(i)].done = count > 1 && i == questionId;
    }
    do {
        questionId = Random().Range(0, count);
    } while (questions[static_cast<size_t>(questionId)].done);

    for (const QuestionData& q : questions)
        if (q.mouthObj) q.mouthObj->SetActive(false);
    QuestionData& drawn = questions[static_cast<size_t>(questionId)];
    if (drawn.mouthObj) drawn.mouthObj->SetActive(true);
    drawn.done = true;
    GenerateChoice();
}

void Game3Event::ShowOnButton(size_t button, int32_t number) {
    // The number is stored even when the button link is empty, because DrawWrongNumber compares
    // against this list.
    otherChoice[button] = number;
    if (!choice[button]) return;
    if (auto* text = choice[button]->Object().GetComponentInChildren<TextLabel>()) text->text = std::to_string(number);
}

// Needs the right number already in otherChoice. With six questions and 3, 5, 1 and 2 held, only 4
// or 6 can come back.
int32_t Game3Event::DrawWrongNumber(size_t button) {
    const int32_t numbers = static_cast<int32_t>(questions.size());
    if (numbers >= 5) {
        // Differs from all four numbers held, the last question's on buttons not yet
        // redrawn included; with five numbers or more one is always free.
        int32_t b = 0;
        do {
            b = Random().Range(1, numbers + 1);
        } while (std::find(otherChoice.begin(), otherChoice.end(), b) != otherChoice.end());
        return b;
    }
    // Too few numbers for that rule to end: differ only from this question's numbers,
    // drawn from at least four so that four different numbers always show.
    if (!toldFewNumbers) {
        LogLine("Game 3 has fewer than five questions; wrong numbers are drawn from 1 to " +
                std::to_string(std::max(numbers, 4)));
        toldFewNumbers = true;
    }
    std::vector<int32_t> free;
    for (int32_t b = 1; b <= std::max(numbers, 4); ++b) {
        bool taken = b == otherChoice[static_cast<size_t>(rightChoice)];
        // Only buttons before this one are compared, because later ones may still hold the last
        // question's numbers.
        for (size_t i = 0; i < button; ++i)
            if (static_cast<int32_t>(i) != rightChoice && otherChoice[i] == b) taken = true;
        if (!taken) free.push_back(b);
    }
    // The list is not empty here: with four buttons at most three numbers are taken, the right one
    // and two others, out of at least four. If the right number is 3, button 0 chooses from 1, 2
    // and 4.
    return free[static_cast<size_t>(Random().Range(0, static_cast<int>(free.size())))];
}

void Game3Event::GenerateChoice() {
    const size_t buttons = ButtonCount();
    if (buttons == 0) return;
    rightChoice = Random().Range(0, static_cast<int>(buttons));
    // The right button is filled first so that the wrong numbers can avoid it. Questions count
    // from 0 and the numbers shown from 1.
    ShowOnButton(static_cast<size_t>(rightChoice), questionId + 1);
    for (size_t i = 0; i < buttons; ++i)
        if (static_cast<int32_t>(i) != rightChoice) ShowOnButton(i, DrawWrongNumber(i));
}

void Game3Event::SelectChoice(int btn) {
    if (ended) return;
    if (btn == rightChoice) {
        // RightAnswer has to run before the stage goes up, because it ignores calls at maxStage.
        // With a maxStage of 10, the tenth right answer arrives at stage 9, scores, and then ends
        // the game below.
        RightAnswer();
        stage += 1;
        RandomQuestion();
    } else {
        // A wrong press changes neither stage nor score, and the same question stays up for
        // another try.
        WrongAnswer();
    }
    if (stage >= maxStage) EndGame("End Game");
}

void Game3Event::RightAnswer() {
    if (stage >= maxStage) return;
    LogLine("Right");
    score += kPointsPerAnswer;
    ShowNumber(scoreText.Get(), score);
    ShowFeedbackEffect(*this, rightEffect, Canvas.Get());
    PlayGameSound(*this, rightSound);
}

void Game3Event::WrongAnswer() {
    if (stage >= maxStage) return;
    LogLine("Wrong");
    ShowFeedbackEffect(*this, wrongEffect, Canvas.Get());
    PlayGameSound(*this, wrongSound);
}

// Meant to be called once per game, since each running countdown takes its own second off the
// shared timer.
void Game3Event::StartTimeCounter() { StartRoutine(TimeCounter()); }

Routine Game3Event::TimeCounter() {
    co_await Wait(0.25);
    for (;;) {
        if (timer <= 0) {
            EndGame("End Game Timer Out.");
            co_return;
        }
        if (stage >= maxStage || ended) co_return;
        co_await Wait(1);
        // A game that ends during the wait still shows this one tick before the loop stops.
        timer -= 1;
        if (texthold) texthold->text = ClockText(timer);
        // With 45 of 60 seconds left the share is 0.75; the check on maxtimer avoids dividing by
        // zero.
        if (hourglassobj && maxtimer > 0)
            hourglassobj->PercenSand = static_cast<float>(timer) / static_cast<float>(maxtimer);
    }
}

void Game3Event::EndGame(std::string_view line) {
    if (ended) return;
    // Set before anything is reported, so when the last answer and the timeout fall close together
    // the result fires once.
    ended = true;
    LogLine(std::string(line));
    PlayGameSound(*this, winSound);
    TitleEvent::stage = 7;
    FireResult(goodScoreEvent.Get(), badScoreEvent.Get(), score, kPassMark);
}

} // namespace tq
