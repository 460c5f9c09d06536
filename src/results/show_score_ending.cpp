/*
 * Runs a stage's result panel. Start takes the score from the game found in the scene, turns its
 * share of Max_Score into stars, a picture and a delay, then starts ShowScoreText, which waits
 * before showing the picture. Meanwhile Update moves the displayed number toward Current_Score,
 * independently of that wait.
 */
#include "results/show_score_ending.h"

#include "platform/core/class_builder.h"

#include <array>
#include <charconv>

#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/game8_event.h"
#include "minigames/score_table.h"
#include "platform/engine/runtime.h"
#include "results/score_count_up.h"

namespace tq {

namespace {

// Share of Max_Score that lights star n (index n - 1).
constexpr std::array<float, 5> kStarThresholds = {0.0f, 0.19f, 0.39f, 0.59f, 0.79f};

// Without a precision, to_chars writes the fewest digits that read back as the same float, such as
// 0.75.
std::string ShortestText(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The object only proves which game is present; the score itself is read from the class. With no
// match, score keeps its value.
template <class Game>
void TakeScoreIfPresent(const Runtime& world, float& score) {
    if (world.FindObjectOfType<Game>()) score = static_cast<float>(Game::score);
}

} // namespace

void Show_ScoreEnding::Describe(ClassBuilder<Show_ScoreEnding>& c) {
    TQ_FIELD(c, Max_Score);
    TQ_FIELD(c, Current_Score);
    TQ_FIELD(c, Star_1);
    TQ_FIELD(c, Star_2);
    TQ_FIELD(c, Star_3);
    TQ_FIELD(c, Star_4);
    TQ_FIELD(c, Star_5);
    TQ_FIELD(c, textshowscore);
    TQ_FIELD(c, textreport);
    TQ_FIELD(c, textshowreport);
    TQ_FIELD(c, currentScoreText);
    TQ_OPERATION(c, FindCurrentScore);
    TQ_OPERATION(c, ShowScoreText);
}

void Show_ScoreEnding::FindCurrentScore() {
    const Runtime& world = World();
    TakeScoreIfPresent<Game1Event>(world, Current_Score);
    TakeScoreIfPresent<Game2Event>(world, Current_Score);
    TakeScoreIfPresent<Game3Event>(world, Current_Score);
    TakeScoreIfPresent<Game4Event>(world, Current_Score);
    TakeScoreIfPresent<Game5Event>(world, Current_Score);
    TakeScoreIfPresent<Game6Event>(world, Current_Score);
    TakeScoreIfPresent<Game7Event>(world, Current_Score);
    // This game's result is a constant, and being checked last it wins over an earlier match.
    if (world.FindObjectOfType<Game8Event>()) Current_Score = static_cast<float>(kGame8FixedScore);
}

void Show_ScoreEnding::Start() {
    FindCurrentScore();
    const float ratio = Current_Score / Max_Score;
    LogLine(ShortestText(ratio));

    const std::array<Link<SceneObject>*, 5> stars = {&Star_1, &Star_2, &Star_3, &Star_4, &Star_5};
    for (size_t i = 0; i < stars.size(); ++i) {
        const Link<SceneObject>& star = *stars[i];
        // The negated >= also skips a NaN ratio, as 0 / 0 gives. A ratio of 0.6 passes 0, 0.19,
        // 0.39 and 0.59, so four stars light. A star that is already active is skipped together
        // with its picture and delay.
        if (!(ratio >= kStarThresholds[i]) || !star || star->ActiveSelf()) continue;
        star->SetActive(true);
        // Later stars overwrite the picture, so four newly lit stars end with textreport[3]; when
        // the list is too short, the earlier picture stays.
        if (i < textreport.size()) TextSprite = textreport[i];
        else LogLine("textreport has no picture for " + std::to_string(i + 1) + " stars");
        // The first star leaves waittime as set; the others raise it to their own number, 2 to 5.
        if (i >= 1) waittime = static_cast<float>(i + 1);
    }
    // Started after the loop, when both the delay and the picture are settled.
    StartRoutine(ShowScoreText(waittime));
}

void Show_ScoreEnding::Update() {
    CountUpScore(currentScoreText, Current_Score, yVelocity, smoothTime, Time().deltaTime, textshowscore.Get());
}

Routine Show_ScoreEnding::ShowScoreText(float waitduration) {
    co_await Wait(waitduration);
    // No star earned, no picture: an empty image would show as a blank rectangle.
    if (!textshowreport || !TextSprite) co_return;
    textshowreport->Object().SetActive(true);
    textshowreport->sprite = TextSprite;
    // Called after the sprite is assigned, so that the size comes from the new picture.
    textshowreport->SetNativeSize();
}

} // namespace tq
