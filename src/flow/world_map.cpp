/*
 * Takes the run from one stage to the next: Start places the walker and shows the chosen figure,
 * StartPath waits and fires the path chain for the current stage, and EndPath moves the shared
 * TitleEvent::stage on by one. From then on the ready flag drives both the blinking prompt in
 * TextPP and the press check in Update. A press leads through ChangeScene to DelayStartGame, which
 * loads the scene of the raised stage.
 */
#include "flow/world_map.h"

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/text_label.h"

namespace tq {

void WorldMap::Describe(ClassBuilder<WorldMap>& c) {
    TQ_FIELD(c, DelayWait);
    TQ_FIELD(c, pathEvent);
    TQ_FIELD(c, fadeScreenEvent);
    TQ_FIELD(c, stageName);
    TQ_FIELD(c, walker);
    TQ_FIELD(c, character);
    TQ_FIELD(c, starterPoint);
    TQ_FIELD(c, goPlayTxt);
    TQ_FIELD(c, mobileText);
    TQ_FIELD(c, ready);
    TQ_FIELD(c, startGameSound);
    TQ_FIELD(c, missingStageScene);
    TQ_OPERATION(c, StartPath);
    TQ_OPERATION(c, EndPath);
    TQ_OPERATION(c, TextPP);
    TQ_OPERATION(c, ChangeScene);
    TQ_OPERATION(c, DelayStartGame);
}

namespace {

// Gives null both for an index outside the list and for an empty link, so callers need a single
// test.
template <class T>
T* Entry(const std::vector<Link<T>>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

} // namespace

SceneObject* WorldMap::Figure() const { return Entry(character, TitleEvent::gender); }

void WorldMap::Start() {
    const int32_t stage = TitleEvent::stage;
    // At stage 0 the walker stays where the scene has put it, so starterPoint[0] is not read here.
    if (stage > 0) {
        RectLayout* point = Entry(starterPoint, stage);
        if (walker && point) walker->GetTransform().SetPosition(point->GetTransform().Position());
        else LogLine("World map: no starter point for stage " + std::to_string(stage));
    }
    if (TitleEvent::isMobile && goPlayTxt)
        if (auto* label = goPlayTxt->GetComponent<TextLabel>()) label->text = mobileText;
    for (const auto& figure : character)
        if (figure) figure->SetActive(false);
    if (SceneObject* shown = Figure()) shown->SetActive(true);
    if (goPlayTxt) goPlayTxt->SetActive(false);
    StartRoutine(StartPath());
}

Routine WorldMap::StartPath() {
    co_await Wait(1);
    SetFigureTrigger(Figure(), "walk");
    if (EventActivator* path = Entry(pathEvent, TitleEvent::stage)) path->ActivateEvent();
    else LogLine("World map: no path chain for stage " + std::to_string(TitleEvent::stage));
}

// Raising the stage here makes path and scene indexes differ by one: the walk along pathEvent[0]
// ends with stage 1, which loads stageName[1].
void WorldMap::EndPath() {
    if (arrived) return;
    arrived = true;
    SetFigureTrigger(Figure(), "idle");
    TitleEvent::stage += 1;
    ready = true;
    StartRoutine(TextPP());
}

Routine WorldMap::TextPP() {
    for (;;) {
        if (!ready) {
            if (goPlayTxt) goPlayTxt->SetActive(false);
            co_return;
        }
        co_await Wait(0.35f);
        if (goPlayTxt) goPlayTxt->SetActive(!goPlayTxt->ActiveSelf());
    }
}

void WorldMap::Update() {
    if (ready && World().input.GetPrimaryButtonDown()) ChangeScene();
}

void WorldMap::ChangeScene() {
    PlayGameSound(*this, startGameSound);
    // Clearing ready before the fade makes Update ignore further presses and lets the blink loop
    // hide the prompt and end at its next check.
    ready = false;
    if (fadeScreenEvent) fadeScreenEvent->ActivateEvent();
    StartRoutine(DelayStartGame());
}

Routine WorldMap::DelayStartGame() {
    co_await Wait(DelayWait);
    const int32_t stage = TitleEvent::stage;
    const bool named = stage >= 0 && static_cast<size_t>(stage) < stageName.size();
    if (named) {
        World().LoadScene(stageName[static_cast<size_t>(stage)]);
        // A loaded scene ends this routine; still running means there was no such scene.
        co_await NextFrame();
    } else {
        LogLine("World map: no scene name for stage " + std::to_string(stage));
    }
    if (!missingStageScene.empty()) {
        World().LoadScene(missingStageScene);
        co_await NextFrame();
    }
    // Nothing could be loaded: the child may press again rather than face a stuck map.
    ready = true;
    // The stage was not raised again, so another press tries the same scene. The earlier blink
    // loop tests ready every 0.35 seconds and is gone after the default 1.8 second delay, so one
    // loop runs.
    StartRoutine(TextPP());
}

} // namespace tq
