/*
 * Implements the test runtime wrapper and the reset of game state that lives in static fields. The
 * reset happens while the runtime's configuration is being made, so it is complete before the
 * runtime itself is constructed. After that, a test creates or loads objects, steps frames of
 * fixed length and reads the log.
 */
#include "support/test_world.h"

#include <cmath>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/game8_event.h"

namespace tq {

// Static fields outlive a world, so without this a globalFreeze or score left by one test would
// reach the next. It also means that making a second TestWorld resets the state a first one is
// still using.
void ResetProcessState() {
    EventActivator::globalFreeze = false;
    EventSetting::mainPlayer.Reset();
    EventSetting::globalBoolean.fill(false);
    EventSetting::globalInt.fill(0);
    TitleEvent::isMobile = false;
    TitleEvent::stage = 0;
    TitleEvent::age = "5";
    TitleEvent::gender = 0;
    TitleEvent::playername.clear();
    TitleEvent::partnername.clear();
    TitleEvent::PartnerType = 0;
    // A throwaway instance is enough here only because the scores belong to the class, not to the
    // object.
    Game1Event().ResetScore();
    Game2Event().ResetScore();
    Game3Event().ResetScore();
    Game4Event().ResetScore();
    Game5Event().ResetScore();
    Game6Event().ResetScore();
    Game7Event().ResetScore();
    Game8Event().ResetScore();
}

namespace {
RuntimeConfig FreshConfig(std::filesystem::path contentRoot) {
    ResetProcessState();
    return RuntimeConfig{std::move(contentRoot), 1, TQ_GENERATED_DIR};
}
} // namespace

TestWorld::TestWorld(std::filesystem::path contentRoot, float frameSeconds)
    : runtime(FreshConfig(std::move(contentRoot))), frameTime(frameSeconds) {}

SceneObject& TestWorld::Create(std::string name, std::string tag) {
    SceneObject& object = runtime.CreateObject(std::move(name));
    object.tag = std::move(tag);
    return object;
}

std::vector<SceneObject*> TestWorld::Load(std::string_view sceneText) {
    return runtime.LoadObjectsFromText("fixture", sceneText);
}

// Gives the first live object with that name when several share it, and null when there is none.
// Destroyed objects still in the list are skipped.
SceneObject* TestWorld::Find(std::string_view name) const {
    for (const auto& object : runtime.Objects())
        if (!object->IsDestroyed() && object->name == name) return object.get();
    return nullptr;
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) runtime.Step(frameTime);
}

// Rounds to the nearest frame because the division can land just below a whole number: 0.5 s at
// 1.0f / 60 gives about 29.999998, which must be 30 frames, not 29.
void TestWorld::StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds / frameTime))); }

std::string TestWorld::LogText() const {
    std::string text;
    for (const auto& line : LogLines()) text += line + "\n";
    return text;
}

} // namespace tq
