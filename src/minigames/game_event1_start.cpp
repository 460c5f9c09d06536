/*
 * Adds up frame time and switches on each listed object once its delay has passed. Nothing is
 * shown unless gameobj and timerDelay have equal lengths.
 */
#include "minigames/game_event1_start.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void GameEvent1Start::Describe(ClassBuilder<GameEvent1Start>& c) {
    TQ_FIELD(c, gameobj);
    TQ_FIELD(c, timerDelay);
    TQ_FIELD(c, destoryWhen);
}

// This also ends the updates, so a delay longer than destoryWhen is not reached.
void GameEvent1Start::Start() { World().Destroy(Object(), destoryWhen); }

void GameEvent1Start::Update() {
    if (gameobj.size() != timerDelay.size()) {
        LogLine("size data not match.");
        return;
    }
    timer += Time().deltaTime;
    for (size_t i = 0; i < gameobj.size(); ++i)
        if (timer >= timerDelay[i] && gameobj[i] && !gameobj[i]->ActiveSelf()) gameobj[i]->SetActive(true);
}

} // namespace tq
