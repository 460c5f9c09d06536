/*
 * Checks the switches that test a global variable or flag and, when the test passes, spawn, show,
 * hide, delete or message a target. By default the test is made once at start; with keepUpdate it
 * is repeated each frame, and stopCheckingWhenPass ends that after a pass. The variables and flags
 * are static, so the tests write them directly and then step the world to let the switches react.
 * Targets are set either as links and templates in code or by name in scene text.
 */
#include <gtest/gtest.h>

#include "events/spawn_condition.h"
#include "message_recorder.h"
#include "platform/engine/runtime.h"
#include "support/chain_builder.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// Skips objects already marked as destroyed, because they can stay in the list until the frame
// ends.
int Count(TestWorld& world, const std::string& name) {
    int n = 0;
    for (const auto& o : world.runtime.Objects())
        if (o->name == name && !o->IsDestroyed()) ++n;
    return n;
}

constexpr const char* kStarTemplate =
    R"({ "objects": [ { "name": "Star", "components": [ { "class": "MessageRecorder" } ] } ] })";

TEST(SpawnCondition, DefaultsSpawnOnceAtStartOnlyWhenVariableOneIsSet) {
    TestWorld world;
    // The returned template is not needed: the call also registers it by name, which is how the
    // scene text finds "Star".
    world.runtime.TemplateFromText("Star", kStarTemplate);
    const char* scene = R"({ "objects": [ { "name": "Switch", "position": [2, 0, 1],
        "components": [ { "class": "SpawnCondition", "targetObject": "Star", "sendMsgPass": "Open" } ] } ] })";
    world.Load(scene);
    world.Step(3);
    EXPECT_EQ(Count(world, "Star"), 0) << "variable 1 is 0 in a fresh process";
    // Sets the variable to the value the default test accepts, after the switch has already made
    // its only test.
    Chain chain = MakeChain(world, "c", SC::None, {SetVariable(1, IntValueSet::Equal, 1)});
    chain.activator->ActivateEvent();
    world.Step(3);
    EXPECT_EQ(Count(world, "Star"), 0) << "tested at start only";
    // The variable is static and survives the load, while the switch is created anew and tests
    // again at its start, now finding 1.
    world.Load(scene); // as when the scene is loaded again
    world.Step(3);
    ASSERT_EQ(Count(world, "Star"), 1);
    SceneObject* star = world.Find("Star");
    EXPECT_EQ(star->transform.Position(), Vec3(2, 0, 1)) << "at the switch";
    EXPECT_EQ(star->GetComponent<MessageRecorder>()->heard, std::vector<std::string>{"Open shown"});
}

TEST(SpawnCondition, ComparesTheVariableAsTold) {
    using CC = SpawnCondition::ConditionsChecker;
    struct Case {
        CC condition;
        int variable;
        bool passes;
    };
    // The variable stands on the left and 3 on the right: LessOrEqual with 4 asks whether 4 <= 3
    // and fails. The last entry is a number outside the six conditions above and must fail even
    // though the variable equals 3.
    const Case cases[] = {{CC::GreaterOrEqual, 3, true}, {CC::Greater, 3, false}, {CC::Equal, 3, true},
                          {CC::LessOrEqual, 4, false},   {CC::Less, -1, true},    {CC::NotEqual, 3, false},
                          {static_cast<CC>(7), 3, false}};
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& lamp = world.Create("lamp");
        // The lamp starts hidden, so being active after the step means exactly that the test
        // passed.
        lamp.SetActive(false);
        EventSetting::globalInt[40] = c.variable;
        auto* sw = world.Create("switch").AddComponent<SpawnCondition>();
        sw->varId = 40;
        sw->conditionValue = 3;
        sw->condition = c.condition;
        sw->eventAction = EvAction::Enable;
        sw->targetObject.object = Link<SceneObject>(&lamp);
        world.Step();
        EXPECT_EQ(lamp.ActiveSelf(), c.passes) << static_cast<int>(c.condition) << " " << c.variable;
    }
}

TEST(SpawnCondition, KeepUpdateWithStopActsExactlyOnceAndWithoutStopEveryFrame) {
    for (bool stopWhenPass : {true, false}) {
        TestWorld world;
        auto prefab = world.runtime.TemplateFromText("Star", kStarTemplate);
        auto* sw = world.Create("switch").AddComponent<SpawnCondition>();
        sw->targetObject.prefab = prefab;
        sw->keepUpdate = true;
        sw->stopCheckingWhenPass = stopWhenPass;
        // The variable is still 0 in these three frames, so nothing may be spawned yet. The next
        // four frames all pass: four stars without stopping, one with it.
        world.Step(3);
        EventSetting::globalInt[1] = 5;
        world.Step(4);
        EXPECT_EQ(Count(world, "Star"), stopWhenPass ? 1 : 4);
        EXPECT_EQ(sw->Stopped(), stopWhenPass);
    }
}

TEST(SpawnConditionBool, HidesWhileTheFlagDiffersAndShowsWhenItMatches) {
    TestWorld world;
    SceneObject& gift = world.Create("gift");
    auto* sw = world.Create("switch").AddComponent<SpawnConditionBool>();
    sw->boolId = 9;
    sw->eventAction = EvAction::Enable;
    sw->targetObject.object = Link<SceneObject>(&gift);
    sw->keepUpdate = true;
    sw->disableWhenFail = true;
    world.Step();
    EXPECT_FALSE(gift.ActiveSelf());
    // Shown again by hand to prove that a failing test hides the object each frame, not just the
    // first time.
    gift.SetActive(true);
    world.Step();
    EXPECT_FALSE(gift.ActiveSelf()) << "hidden again every time the test fails";
    EventSetting::globalBoolean[9] = true;
    world.Step();
    EXPECT_TRUE(gift.ActiveSelf());
    // Failing tests kept the switch going; the first pass ends it.
    EXPECT_TRUE(sw->Stopped());
}

TEST(SpawnConditionBool, DisableMessagesFirstAndDestroyWhenPassRemovesTheSwitch) {
    TestWorld world;
    SceneObject& door = world.Create("door");
    auto* recorder = door.AddComponent<MessageRecorder>();
    SceneObject& holder = world.Create("switch");
    auto* sw = holder.AddComponent<SpawnConditionBool>();
    sw->condition = false; // flag 1 is false: passes at once
    sw->eventAction = EvAction::Disable;
    sw->sendMsgPass = "Close";
    sw->targetObject.object = Link<SceneObject>(&door);
    sw->destroyWhenPass = true;
    world.Step();
    // The message has to arrive before the door is disabled, and the recorder holds it although
    // the door is inactive by now.
    EXPECT_EQ(recorder->heard, std::vector<std::string>{"Close shown"});
    EXPECT_FALSE(door.ActiveSelf());
    EXPECT_EQ(world.Find("switch"), nullptr) << "gone at the end of the frame of the pass";
}

TEST(SpawnConditionBool, DeleteAndMessageOnlyAndCallingTheTestDirectly) {
    TestWorld world;
    SceneObject& rock = world.Create("rock");
    SceneObject& bell = world.Create("bell");
    auto* bellHeard = bell.AddComponent<MessageRecorder>();
    auto* del = world.Create("a").AddComponent<SpawnConditionBool>();
    del->eventAction = EvAction::Delete;
    del->targetObject.object = Link<SceneObject>(&rock);
    // Without the test at start and without keepUpdate this switch does nothing until
    // CheckCondition is called.
    del->checkFromStart = false;
    auto* ring = world.Create("b").AddComponent<SpawnConditionBool>();
    ring->eventAction = EvAction::None;
    ring->sendMsgPass = "Open";
    ring->targetObject.object = Link<SceneObject>(&bell);
    // Neither switch sets boolId, so both use the default flag 1; only the one named "b" reacts in
    // the next step.
    EventSetting::globalBoolean[1] = true;
    world.Step();
    EXPECT_NE(world.Find("rock"), nullptr) << "no test at start";
    EXPECT_EQ(bellHeard->heard, std::vector<std::string>{"Open shown"});
    ring->CheckCondition();
    EXPECT_EQ(bellHeard->heard.size(), 2u) << "a direct call still works after stopping";
    del->CheckCondition();
    // The direct call marks the rock for deletion; it is gone once this frame has ended.
    world.Step();
    EXPECT_EQ(world.Find("rock"), nullptr);
}

TEST(SpawnCondition, ContentMistakesAreReportedOnceAndNothingBreaks) {
    TestWorld world;
    SceneObject& lamp = world.Create("lamp");
    auto* bad = world.Create("bad").AddComponent<SpawnCondition>();
    // The id is outside the accepted range of 0 to 998. With keepUpdate the mistake is met in each
    // of the three frames, yet it is logged once.
    bad->varId = 1200;
    bad->keepUpdate = true;
    auto* wrong = world.Create("wrong").AddComponent<SpawnConditionBool>();
    wrong->condition = false;
    wrong->targetObject.object = Link<SceneObject>(&lamp); // Spawn of a scene object
    wrong->keepUpdate = true;
    // Keeps this switch passing every frame, so the single log line shows that the report is not
    // repeated.
    wrong->stopCheckingWhenPass = false;
    auto* none = world.Create("none").AddComponent<SpawnConditionBool>();
    // The test passes at once because the flag is false, but there is no target; that is not
    // logged as a mistake.
    none->condition = false;
    world.Step(3);
    EXPECT_EQ(world.LogLines(),
              (std::vector<std::string>{
                  "SpawnCondition on 'bad': variable id 1200 is outside 0 to 998; the test never passes",
                  "SpawnConditionBool on 'wrong': 'lamp' is a scene object; Spawn needs an object template"}));
    EXPECT_EQ(Count(world, "lamp"), 1);
    EXPECT_TRUE(none->Stopped()) << "an unset target is skipped and the rest of the pass still runs";
}

TEST(SpawnCondition, SceneFilesNameAnObjectOrATemplateAndTemplatesKeepTheirOwnLinks) {
    TestWorld world;
    world.runtime.TemplateFromText("Star", kStarTemplate);
    // The switch names the lid by its id inside the template, so a copy has to link to its own lid
    // rather than to one shared between copies. The lid starts hidden.
    world.runtime.TemplateFromText("Chest", R"({ "objects": [
        { "id": "chest", "name": "Chest", "components": [
            { "class": "SpawnConditionBool", "id": "sw", "boolId": 3, "eventAction": "Enable", "targetObject": "lid" } ] },
        { "id": "lid", "name": "Lid", "parent": "chest", "active": false } ] })");
    // The three switches cover the lookup of a name: "lamp" is an object id, "Star" a template,
    // and "Nowhere" neither, which is reported on loading. Variable 2 is 0 and compared with 0, so
    // A and B pass.
    world.Load(R"({ "objects": [
        { "id": "lamp", "name": "Lamp", "active": false },
        { "name": "A", "components": [ { "class": "SpawnCondition", "targetObject": "lamp", "eventAction": "Enable",
                                         "varId": 2, "conditionValue": 0 } ] },
        { "name": "B", "components": [ { "class": "SpawnCondition", "targetObject": "Star", "varId": 2,
                                         "conditionValue": 0 } ] },
        { "name": "C", "components": [ { "class": "SpawnCondition", "targetObject": "Nowhere" } ] } ] })");
    EXPECT_TRUE(world.Logged("no object with id 'Nowhere' and no template of that name")) << world.LogText();
    EventSetting::globalBoolean[3] = true;
    std::string error;
    // The copy is made after flag 3 is set and before the next step, in which its switch makes its
    // test at start.
    SceneObject* chest =
        world.runtime.Instantiate(*world.runtime.FindTemplate("Chest", error), Vec3(0), IdentityQuat());
    world.Step();
    EXPECT_TRUE(world.Find("Lamp")->ActiveSelf());
    EXPECT_EQ(Count(world, "Star"), 1);
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->transform.Children().front()->Object().ActiveSelf()) << "the copy's own lid";
}

} // namespace
} // namespace tq
