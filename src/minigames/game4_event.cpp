/*
 * Runs a counting quiz: it shows a question, compares the tapped number with totalValue and moves
 * on after a right answer. RandomQuestion draws a question and sets totalValue; SelectChoice
 * judges the tap and, when it is right, starts Wait_Next, which holds taps off, counts the stage
 * and asks for the next question. A clock routine, begun by StartTimeCounter and not by Start,
 * counts timer down beside it. Both routines finish in EndGame, where ended lets the result chain
 * fire once. IsEnding tells the clock that the questions are over, while Onchecking blocks taps
 * between questions.
 */
#include "minigames/game4_event.h"

#include <algorithm>
#include <array>

#include "events/event_activator.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/core/random_source.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {

// The numbers must stay equal to the values of VersionOption.
constexpr std::array<EnumName, 2> kVersions{{{0, "Version1"}, {1, "Version2"}}};

// With a count of 3 and five pictures, places 0 to 2 are switched on and 3 and 4 off. An empty
// link still uses up its place, so one tooth fewer is then visible.
void ShowOnly(const std::vector<Link<SceneObject>>& pictures, int32_t count) {
    for (size_t i = 0; i < pictures.size(); ++i)
        if (SceneObject* picture = pictures[i].Get()) picture->SetActive(static_cast<int32_t>(i) < count);
}

} // namespace

std::span<const EnumName> EnumNames(VersionOption) { return kVersions; }

// A question entry in a scene file: { "toothObj": "picture id", "answer": 3, "done": false }.
std::string ReadField(const Json& j, Game4Event::QuestionData& out, FieldReader& reader) {
    if (!j.is_object()) return "expected an object with toothObj and answer, got " + JsonKind(j);
    // Values go straight into out, so a key that is absent keeps what out already held, and an
    // error part way leaves the earlier keys applied.
    for (const auto& [key, value] : j.items()) {
        std::string error;
        if (key == "toothObj") error = ReadField(value, out.toothObj, reader);
        else if (key == "answer") error = ReadField(value, out.answer, reader);
        else if (key == "done") error = ReadField(value, out.done, reader);
        else error = "unknown key '" + key + "'";
        if (!error.empty()) return key + ": " + error;
    }
    return "";
}

Json WriteField(const Game4Event::QuestionData& v) {
    return Json{{"toothObj", WriteField(v.toothObj)}, {"answer", v.answer}, {"done", v.done}};
}

void RemapField(Game4Event::QuestionData& v, const LinkRemap& remap) { RemapField(v.toothObj, remap); }

std::string FieldTypeName(const Game4Event::QuestionData*) { return "question (toothObj, answer, done)"; }

void Game4Event::Describe(ClassBuilder<Game4Event>& c) {
    TQ_FIELD(c, version);
    TQ_FIELD(c, value1);
    TQ_FIELD(c, value2);
    TQ_FIELD(c, maxStage);
    TQ_FIELD(c, leftTooth);
    TQ_FIELD(c, rightTooth);
    TQ_FIELD(c, stage);
    TQ_FIELD(c, scoreText);
    TQ_FIELD(c, rightSound);
    TQ_FIELD(c, wrongSound);
    TQ_FIELD(c, winSound);
    TQ_FIELD(c, endGameEvent);
    TQ_FIELD(c, TMP);
    TQ_FIELD(c, CorrectPrefab);
    TQ_FIELD(c, IncorrectPrefab);
    TQ_FIELD(c, Canvas);
    TQ_FIELD(c, timer);
    TQ_FIELD(c, textholder);
    TQ_FIELD(c, ansprefab);
    TQ_FIELD(c, TargetAns);
    TQ_FIELD(c, questionsV2);
    TQ_OPERATION(c, SelectChoice);
    TQ_OPERATION(c, StartTimeCounter);
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

void Game4Event::Start() {
    // Version 1 always finds a question. This branch is for version 2 with an empty list or with
    // all entries already done; the two flags stop the clock routine and refuse taps.
    if (!RandomQuestion()) {
        LogLine("Game4Event: no question to show; the game ends");
        IsEnding = true;
        Onchecking = true;
        EndGame("End Game");
    }
    if (textholder) textholder->text = ClockText(timer);
}

bool Game4Event::RandomQuestion() {
    if (version == VersionOption::Version2) return RandomQuestion2();
    // Never 5 + 5, and never the same left count twice in a row.
    do {
        // The upper bound is exclusive, so each side gets 1 to 5 teeth and the sum runs up to 9.
        // Since preValue starts at 1, the first question never has a single tooth on the left.
        value1 = Random().Range(1, 6);
        value2 = Random().Range(1, 6);
        totalValue = value1 + value2;
    } while (totalValue > 9 || value1 == preValue);
    preValue = value1;
    ShowOnly(leftTooth, value1);
    ShowOnly(rightTooth, value2);
    return true;
}

bool Game4Event::RandomQuestion2() {
    // Drawing until an unshown entry comes up would never end once all are shown.
    const bool anyLeft = std::any_of(questionsV2.begin(), questionsV2.end(), [](const auto& q) { return !q.done; });
    if (!anyLeft) return false;
    do {
        questionId = Random().Range(0, static_cast<int>(questionsV2.size()));
    } while (questionsV2[static_cast<size_t>(questionId)].done);
    // The picture of the previous question is still active, so all are hidden before the new one
    // is shown.
    for (const QuestionData& q : questionsV2)
        if (q.toothObj) q.toothObj->SetActive(false);
    QuestionData& shown = questionsV2[static_cast<size_t>(questionId)];
    if (shown.toothObj) shown.toothObj->SetActive(true);
    totalValue = shown.answer;
    shown.done = true;
    return true;
}

void Game4Event::SelectChoice(int btn) {
    // After the end (either way) the score is final.
    if (Onchecking || ended) return;
    if (TMP) TMP->text = std::to_string(btn);
    // A wrong tap leaves the question and Onchecking as they are, so the child can try again, and
    // the score does not drop.
    if (btn != totalValue) {
        WrongAnswer();
        return;
    }
    // Stored before RightAnswer, because Wait_Next copies it into the answer popup.
    correctAns = std::to_string(btn);
    RightAnswer();
}

void Game4Event::RightAnswer() {
    LogLine("Right");
    score += kPoints;
    ShowNumber(scoreText.Get(), score);
    PlayGameSound(*this, rightSound);
    ShowFeedbackEffect(*this, CorrectPrefab, Canvas.Get());
    StartRoutine(Wait_Next());
}

void Game4Event::WrongAnswer() {
    LogLine("Wrong");
    PlayGameSound(*this, wrongSound);
    ShowFeedbackEffect(*this, IncorrectPrefab, Canvas.Get());
}

Routine Game4Event::Wait_Next() {
    Onchecking = true;
    if (ansprefab) {
        SceneObject* shown =
            World().InstantiateKeepingPlacement(*ansprefab, TargetAns ? &TargetAns->transform : nullptr);
        if (shown) {
            if (auto* text = shown->GetComponent<StyledTextLabel>()) text->text = correctAns;
            World().Destroy(*shown, kAnswerSeconds);
        }
    }
    // The two waits add up to the 3 seconds of kAnswerSeconds, so the next question comes at about
    // the time the popup goes.
    co_await Wait(1.5);
    correctAns.clear();
    co_await Wait(1.5);
    if (TMP) TMP->text.clear();
    stage += 1;
    if (stage >= maxStage) {
        IsEnding = true;
        EndGame("End Game");
        co_return;
    }
    // In version 2, nine entries with a maxStage of 10 end here: the ninth right answer makes
    // stage 9, which is below 10, but no entry is left to draw.
    if (!RandomQuestion()) {
        LogLine("Game4Event: every question has been shown before stage " + std::to_string(maxStage) +
                "; the game ends");
        IsEnding = true;
        EndGame("End Game");
        co_return;
    }
    // The new question is visible for one second before taps count. The endings above return
    // earlier and leave Onchecking set.
    co_await Wait(1);
    Onchecking = false;
}

void Game4Event::StartTimeCounter() { StartRoutine(TimeCounter()); }

Routine Game4Event::TimeCounter() {
    co_await Wait(0.25);
    while (true) {
        // Tested before IsEnding; if the last answer has already ended the game, EndGame returns
        // at its guard. A timer of 120 ends after the first 0.25 seconds and 120 waits of one
        // second.
        if (timer <= 0) {
            EndGame("End Game Time Out.");
            co_return;
        }
        if (IsEnding) co_return;
        co_await Wait(1);
        timer -= 1;
        if (textholder) textholder->text = ClockText(timer);
    }
}

void Game4Event::EndGame(std::string_view line) {
    if (ended) return;
    // Set before the chain is activated, so a call that comes back here from the chain returns at
    // once.
    ended = true;
    LogLine(std::string(line));
    PlayGameSound(*this, winSound);
    if (endGameEvent) endGameEvent->ActivateEvent();
}

} // namespace tq
