/*
 * Starts a routine that waits out the delay and then loads the scene under its own current name.
 */
#include "action/reload_scene.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void ReloadScene::Describe(ClassBuilder<ReloadScene>& c) { TQ_FIELD(c, delay); }

void ReloadScene::Start() { StartRoutine(DelayLoad()); }

Routine ReloadScene::DelayLoad() {
    co_await Wait(delay);
    World().LoadScene(World().SceneName());
}

} // namespace tq
