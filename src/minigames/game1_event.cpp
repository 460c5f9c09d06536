/*
 * Handles each food dropped on the mouth: DropToMouth adds its score, lowers the food count, gives
 * feedback and, on the last food, hands the total to FireResult. The score is static and carries
 * over between instances until reset, while the food count belongs to the instance.
 */
#include "minigames/game1_event.h"

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void Game1Event::Describe(ClassBuilder<Game1Event>& c) {
    TQ_FIELD(c, food);
    TQ_FIELD(c, effect);
    TQ_FIELD(c, scoreText);
    TQ_FIELD(c, foodText);
    TQ_FIELD(c, goodScoreEvent);
    TQ_FIELD(c, badScoreEvent);
    TQ_FIELD(c, Canvas);
    TQ_FIELD(c, PrefabCorrect);
    TQ_FIELD(c, PrefabIncorrect);
    TQ_FIELD(c, rightSound);
    TQ_FIELD(c, wrongSound);
    TQ_FIELD(c, winSound);
    TQ_FIELD(c, character);
    TQ_OPERATION(c, DropToMouth);
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

namespace {

// A gender without an entry in the list gives null, so no figure is shown.
SceneObject* Figure(const std::vector<Link<SceneObject>>& figures) {
    const int32_t gender = TitleEvent::gender;
    if (gender < 0 || static_cast<size_t>(gender) >= figures.size()) return nullptr;
    return figures[static_cast<size_t>(gender)].Get();
}

} // namespace

void Game1Event::Start() {
    for (const auto& figure : character)
        if (figure) figure->SetActive(false);
    if (SceneObject* shown = Figure(character)) shown->SetActive(true);
}

void Game1Event::DropToMouth(int sc) {
    // Adding as unsigned makes an overflow wrap instead of being undefined behaviour.
    score = static_cast<int32_t>(static_cast<uint32_t>(score) + static_cast<uint32_t>(sc));
    // Only the drop that feeds the last food ends the stage; drops after it still count.
    const bool last = food == 1;
    food -= 1;
    if (effect) World().Instantiate(*effect, GetTransform().Position(), GetTransform().Rotation());
    ShowNumber(scoreText.Get(), score);
    ShowNumber(foodText.Get(), food);
    // A food worth exactly 0 counts as wrong.
    const bool right = sc > 0;
    PlayGameSound(*this, right ? rightSound : wrongSound);
    SetFigureTrigger(Figure(character), right ? "good" : "bad");
    ShowFeedbackEffect(*this, right ? PrefabCorrect : PrefabIncorrect, Canvas.Get());
    // With 10 foods, the tenth drop finds food at 1 and goes on to the ending; an eleventh finds 0
    // and stops here.
    if (!last) return;
    LogLine("End Game");
    TitleEvent::stage = 1;
    PlayGameSound(*this, winSound);
    FireResult(goodScoreEvent.Get(), badScoreEvent.Get(), score, kPassMark);
}

} // namespace tq
