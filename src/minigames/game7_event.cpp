/*
 * Runs the worm game through flags and coroutines. BeginGame raises begin and starts two loops,
 * one that puts worms into free slots and one that counts maxTime down. Update moves the brush and
 * sets the static press, which the per-slot hit areas read before they call DamageWorm. Running
 * out of time leads to EndGame, which raises endGame; the spawn loop, DamageWorm and Update all
 * test that flag. A slot is one index shared by wormSpawnPoint, gameObjWorm and WormHP.
 */
#include "minigames/game7_event.h"

#include <algorithm>
#include <string>

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "minigames/mini_game_rules.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_player.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void Game7Event::Describe(ClassBuilder<Game7Event>& c) {
    TQ_FIELD(c, begin);
    TQ_FIELD(c, toothbrush);
    TQ_FIELD(c, wormSpawnPoint);
    TQ_FIELD(c, brushSound);
    TQ_FIELD(c, endGame);
    TQ_FIELD(c, scoreText);
    TQ_FIELD(c, maxTime);
    TQ_FIELD(c, TimeScaleCounter);
    TQ_FIELD(c, timerText);
    TQ_FIELD(c, winSound);
    TQ_FIELD(c, goodScoreEvent);
    TQ_FIELD(c, badScoreEvent);
    TQ_FIELD(c, EnemyObjectsPrefab);
    TQ_FIELD(c, gameObjWorm);
    TQ_FIELD(c, WormHP);
    TQ_FIELD(c, indexIsEmpty);
    TQ_FIELD(c, FoamEffect);
    TQ_FIELD(c, CanvasMain);
    TQ_FIELD(c, endingclear);
    TQ_OPERATION(c, BeginGame);
    TQ_OPERATION(c, ClearAllWorm);
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

// The shortest list sets the limit: lengths 3, 3 and 2 give 2 slots, so an index below this number
// is valid in all three.
size_t Game7Event::Slots() const { return std::min({wormSpawnPoint.size(), gameObjWorm.size(), WormHP.size()}); }

void Game7Event::Start() {
    if (toothbrush) toothbrush->SetActive(false);
    if (timerText) timerText->text = ClockText(maxTime);
}

void Game7Event::Update() {
    if (endGame) {
        // EndingClearTeeth raises endingclear before its wait, which keeps the following frames
        // from starting it again.
        if (!endingclear) StartRoutine(EndingClearTeeth());
        return;
    }
    if (!begin) return;
    const InputState& input = World().input;
    if (input.GetPrimaryButtonDown()) {
        press = true;
        if (toothbrush) toothbrush->SetActive(true);
    }
    if (input.GetPrimaryButtonUp()) {
        press = false;
        if (toothbrush) toothbrush->SetActive(false);
    }
    if (toothbrush && toothbrush->ActiveSelf()) {
        const Vec2 pointer = input.PointerPosition();
        toothbrush->transform.SetPosition({pointer.x, pointer.y, 0});
    }
}

void Game7Event::BeginGame() {
    begin = true;
    if (wormSpawnPoint.size() != gameObjWorm.size() || wormSpawnPoint.size() != WormHP.size())
        LogLine("Game7Event: wormSpawnPoint, gameObjWorm and WormHP differ in length; only " + std::to_string(Slots()) +
                " slots are used");
    StartRoutine(SpawnWorm_timer());
    StartRoutine(CountDown());
}

void Game7Event::DamageWorm(int id) {
    // The id is tested here because ClearWormID indexes the lists without a check.
    if (endGame || id < 0 || static_cast<size_t>(id) >= Slots()) return;
    const size_t slot = static_cast<size_t>(id);
    // A worm at zero strokes is already dying, so more strokes neither score nor start a second
    // ClearWormID.
    if (WormHP[slot] <= 0) return;
    SceneObject* worm = gameObjWorm[slot].Get();
    SceneObject* place = worm ? worm : wormSpawnPoint[slot].Get();
    if (FoamEffect && place)
        World().Instantiate(*FoamEffect, place->transform.Position(), Quat{},
                            CanvasMain ? &CanvasMain->transform : nullptr);
    PlayGameSound(*this, brushSound);
    SetFigureTrigger(worm, "hurt");
    WormHP[slot] -= 1;
    if (WormHP[slot] > 0) return;
    score += kWormPoints;
    ShowNumber(scoreText.Get(), score);
    StartRoutine(ClearWormID(id));
}

Routine Game7Event::ClearWormID(int id) {
    const size_t slot = static_cast<size_t>(id);
    const Link<SceneObject> worm = gameObjWorm[slot];
    // Destruction is set for 1 second ahead, while the waits below add up to 0.25 + 0.55 = 0.8
    // seconds. The death animation therefore starts before the object goes, and the link is
    // cleared shortly before that too.
    if (worm) World().Destroy(*worm, 1.0f);
    co_await Wait(0.25);
    if (worm)
        if (auto* animator = worm->GetComponent<Animator>()) animator->Play("WormDeath");
    co_await Wait(0.55);
    LogLine("Destory worm id:" + std::to_string(id));
    WormHP[slot] = 0;
    gameObjWorm[slot] = Link<SceneObject>();
}

Routine Game7Event::SpawnWorm_timer() {
    for (;;) {
        if (endGame) co_return;
        // Each round waits before anything else, so the continue statements below cannot turn this
        // into a loop that never yields.
        co_await Wait(Random().Range(0.5f, 2.0f));
        const int t = Random().Range(0, static_cast<int>(EnemyObjectsPrefab.size()));
        indexIsEmpty.clear();
        const size_t slots = Slots();
        if (std::find(WormHP.begin(), WormHP.begin() + static_cast<std::ptrdiff_t>(slots), 0) ==
            WormHP.begin() + static_cast<std::ptrdiff_t>(slots))
            continue;
        // Both tests are needed: a dying worm has no strokes left but keeps its link until
        // ClearWormID drops it, and its slot must not be filled in between.
        for (size_t s = 0; s < slots; ++s)
            if (WormHP[s] <= 0 && !gameObjWorm[s]) indexIsEmpty.push_back(static_cast<int32_t>(s));
        if (indexIsEmpty.empty()) continue;
        // Never the last of two or more free slots, as the draw has always been.
        const int r = Random().Range(0, static_cast<int>(indexIsEmpty.size()) - 1);
        const size_t s = static_cast<size_t>(indexIsEmpty[static_cast<size_t>(r)]);
        // With an empty template list no t passes this bound, so the round ends in the log line
        // below instead of reading outside the list.
        const std::shared_ptr<ObjectTemplate> worm =
            static_cast<size_t>(t) < EnemyObjectsPrefab.size() ? EnemyObjectsPrefab[static_cast<size_t>(t)] : nullptr;
        SceneObject* point = wormSpawnPoint[s].Get();
        if (!worm || !point) {
            LogLine(worm ? "Game7Event: worm slot " + std::to_string(s) + " has no spawn point"
                         : "Game7Event: worm template " + std::to_string(t) + " is empty; no worm this time");
            continue;
        }
        SceneObject* made = World().Instantiate(*worm, point->transform.Position(), Quat{}, &point->transform);
        if (!made) continue;
        gameObjWorm[s] = made;
        WormHP[s] = Random().Range(3, 5);
    }
}

Routine Game7Event::CountDown() {
    // maxTime is itself the remaining time. At the defaults, 30 ticks of 1 second follow this
    // quarter second, so the game ends about 30.25 seconds after the countdown starts.
    co_await Wait(0.25);
    for (;;) {
        if (maxTime <= 0) {
            EndGame();
            co_return;
        }
        co_await Wait(TimeScaleCounter);
        maxTime -= 1;
        if (timerText) timerText->text = ClockText(maxTime);
    }
}

void Game7Event::EndGame() {
    // A second countdown on the same clock must not end the game again.
    if (endGame) return;
    endGame = true;
    LogLine("End Game");
    if (toothbrush) toothbrush->SetActive(false);
    press = false;
    PlayGameSound(*this, winSound);
    TitleEvent::stage = 3;
    // At 2 points a worm, the pass mark of 80 takes 40 worms when the score starts from 0.
    FireResult(goodScoreEvent.Get(), badScoreEvent.Get(), score, kPassMark);
}

Routine Game7Event::EndingClearTeeth() {
    endingclear = true;
    co_await Wait(1.0);
    ClearAllWorm();
}

void Game7Event::ClearAllWorm() {
    for (const auto& worm : gameObjWorm)
        if (worm) World().Destroy(*worm, 0.2f);
}

} // namespace tq
