/*
 * Pins down how an event chain starts, advances, freezes the player and ends. Each test builds a
 * chain with MakeChain, steps a frame so the activator gets its start-up, then starts it by call,
 * message or contact and reads runEvent, eventRunning and the global flags and variables.
 * Immediate steps run inside the starting call, while WaitFor holds a chain open so its
 * half-finished state can be looked at. Flags, variables and the freeze are class-wide, so the
 * tests rely on a new TestWorld starting with them cleared.
 */
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/physics/collision.h"
#include "support/chain_builder.h"
#include "support/chain_flags.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// Records the freeze flag at the moment a chain sends it "Sample".
class FreezeSampler : public Behaviour {
    TQ_CLASS(FreezeSampler, Behaviour)
public:
    // Stores the flag as it is during the step; by the time a test could look for itself, a short
    // chain may have lowered it again.
    void Sample() { seen.push_back(EventActivator::globalFreeze); }
    std::vector<bool> seen;
};

// Makes Sample reachable by name, which is how the Send step addresses it.
void FreezeSampler::Describe(ClassBuilder<FreezeSampler>& c) { TQ_OPERATION(c, Sample); }

TEST(EventActivator, AutoStartRaisesTheFreezeBeforeStepZeroAndLowersItAtTheEnd) {
    TestWorld world;
    auto& sampler = *world.Create("sampler").AddComponent<FreezeSampler>();
    Chain chain =
        MakeChain(world, "auto", SC::AutoStart, {Send("Sample", &sampler.Object()), WaitFor(0.1f)}, /*freeze=*/true);
    world.Step();
    // Sample is step 0, so the recorded true means that the freeze was already up when the first
    // step ran.
    EXPECT_EQ(sampler.seen, std::vector<bool>{true});
    EXPECT_FALSE(chain.activator->eventRunning) << "automatic chains do not set eventRunning";
    // Step 0 finished in the same frame, and the chain now sits in the wait.
    EXPECT_EQ(chain.activator->runEvent, 1);
    world.StepSeconds(0.2);
    EXPECT_FALSE(EventActivator::globalFreeze);
    EXPECT_EQ(chain.activator->runEvent, 0);
    EXPECT_FALSE(chain.activator->eventRunning);
}

TEST(EventActivator, AChainOfImmediateStepsRunsInsideTheCall) {
    TestWorld world;
    Chain chain =
        MakeChain(world, "c", SC::None, {SetFlag(1, true), SetFlag(2, true), SetVariable(3, IntValueSet::Plus, 4)});
    world.Step();
    // No frame is stepped after this call, so everything checked below happened before it
    // returned.
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(1) && Flag(2));
    EXPECT_EQ(EventSetting::globalInt[3], 4);
    // runEvent goes back to 0 at the end, which lets the chain be started again.
    EXPECT_EQ(chain.activator->runEvent, 0);
    EXPECT_FALSE(chain.activator->eventRunning);
}

TEST(EventActivator, ASecondActivateWhileRunningDoesNothing) {
    TestWorld world;
    // The wait keeps the chain running, so the second call meets a busy chain; a restart would
    // raise the variable to 2.
    Chain chain = MakeChain(world, "c", SC::None, {SetVariable(0, IntValueSet::Plus, 1), WaitFor(1)});
    world.Step();
    chain.activator->ActivateEvent();
    chain.activator->ActivateEvent();
    EXPECT_EQ(EventSetting::globalInt[0], 1);
    EXPECT_TRUE(chain.activator->eventRunning);
}

TEST(EventActivator, ActivateEventIdStartsAtThatStep) {
    TestWorld world;
    Chain chain = MakeChain(world, "c", SC::None, {SetFlag(0, true), SetFlag(1, true), SetFlag(2, true)});
    world.Step();
    chain.activator->ActivateEventId(2);
    EXPECT_FALSE(Flag(0) || Flag(1));
    EXPECT_TRUE(Flag(2));
    EXPECT_EQ(chain.activator->runEvent, 0);
    EXPECT_FALSE(chain.activator->eventRunning);
}

TEST(EventActivator, ActivateEventIdHasNoGuardSoTwoBranchesCanRun) {
    TestWorld world;
    Chain chain = MakeChain(
        world, "c", SC::None,
        {WaitFor(0.1f), SetVariable(0, IntValueSet::Plus, 1), WaitFor(0.5f), SetVariable(1, IntValueSet::Plus, 1)});
    world.Step();
    chain.activator->ActivateEvent();
    // Both branches share one runEvent: the first call left it at 0 and this one moves it to 2,
    // where a second wait begins.
    chain.activator->ActivateEventId(2);
    // 0.2 s is past the first wait of 0.1 s but short of the second's 0.5 s, so a single hand-over
    // has happened.
    world.StepSeconds(0.2);
    // The first wait handed on from runEvent 2, so step 3 ran, not step 1.
    EXPECT_EQ(EventSetting::globalInt[0], 0);
    EXPECT_EQ(EventSetting::globalInt[1], 1);
}

TEST(EventActivator, StartConditionsDecideWhatStartsTheChain) {
    struct Case {
        SC start;
        // One expected answer for each way of poking the chain, in the order the checks below use
        // them.
        bool keyTrigger, collide, playerEnters, otherEnters;
    };
    // Which of: ActivateTrigger, a collision, the player entering, another entering.
    const Case cases[] = {
        {SC::KeyTrigger, true, false, false, false},
        {SC::Collide, false, true, false, false},
        {SC::TriggerEnter, false, false, true, false},
        {SC::None, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Builds a new world for every poke, so a flag set by one cannot be mistaken for the
        // result of the next.
        auto fired = [&](auto poke) {
            TestWorld world;
            Chain chain = MakeChain(world, "c", c.start, {SetFlag(0, true)});
            world.Step();
            poke(world, *chain.activator);
            return Flag(0);
        };
        EXPECT_EQ(fired([](TestWorld&, EventActivator& a) { a.ActivateTrigger(); }), c.keyTrigger);
        EXPECT_EQ(fired([](TestWorld& w, EventActivator& a) {
                      // The handlers are called by hand with made-up contacts, so no physics is
                      // involved; real contacts have their own test further down.
                      Collider* other = w.Create("rock").AddComponent<BoxCollider>();
                      a.OnCollisionEnter(Collision{other});
                  }),
                  c.collide);
        EXPECT_EQ(fired([](TestWorld& w, EventActivator& a) {
                      // The object's tag decides here, not its name: "Player" starts the chain and
                      // "Enemy" below does not.
                      a.OnTriggerEnter(*w.Create("hero", "Player").AddComponent<BoxCollider>());
                  }),
                  c.playerEnters);
        EXPECT_EQ(fired([](TestWorld& w, EventActivator& a) {
                      a.OnTriggerEnter(*w.Create("cat", "Enemy").AddComponent<BoxCollider>());
                  }),
                  c.otherEnters);
    }
}

TEST(EventActivator, KeyTriggerTagsItsObject) {
    TestWorld world;
    Chain chain = MakeChain(world, "sign", SC::KeyTrigger, {SetFlag(0, true)});
    // Set after the chain is built and before the first frame, so the new tag must have been
    // written during that frame.
    chain.object->tag = "Wall";
    world.Step();
    EXPECT_EQ(chain.object->tag, "TriggerEvent");
}

TEST(EventActivator, AutomaticChainPastStepZeroRefusesActivateEvent) {
    TestWorld world;
    Chain chain =
        MakeChain(world, "c", SC::AutoStart, {SetVariable(0, IntValueSet::Plus, 1), WaitFor(1), SetFlag(0, true)});
    world.Step();
    EXPECT_EQ(chain.activator->runEvent, 1);
    // An automatic chain leaves eventRunning false, so what stops this call is runEvent being past
    // 0. A restart would have raised the variable to 2.
    chain.activator->ActivateEvent();
    EXPECT_EQ(EventSetting::globalInt[0], 1);
    EXPECT_FALSE(chain.activator->eventRunning);
}

TEST(EventActivator, AutomaticChainStillInStepZeroCanBeStartedAgain) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Chain chain = MakeChain(world, "c", SC::AutoStart, {WaitFor(0.5f), SetVariable(0, IntValueSet::Plus, 1)});
    world.Step();
    // The automatic chain still has runEvent 0 and eventRunning false, just like an idle one, so
    // this call starts a second pass beside the first.
    chain.activator->ActivateEvent();
    EXPECT_TRUE(chain.activator->eventRunning);
    // The first wait to end moves runEvent from 0 to 1, runs step 1 and resets it to 0; the second
    // wait then does the same, which makes the variable 2.
    world.StepSeconds(0.6);
    // Both waits hand on: the first runs step 1 and ends the chain, the second runs it again.
    EXPECT_EQ(EventSetting::globalInt[0], 2);
}

TEST(EventActivator, FreezeIsOneFlagNotACount) {
    TestWorld world;
    Chain a = MakeChain(world, "a", SC::None, {WaitFor(0.1f)}, true);
    Chain b = MakeChain(world, "b", SC::None, {WaitFor(1.0f)}, true);
    Chain plain = MakeChain(world, "plain", SC::None, {SetFlag(0, true)});
    world.Step();
    a.activator->ActivateEvent();
    b.activator->ActivateEvent();
    plain.activator->ActivateEvent();
    EXPECT_TRUE(EventActivator::globalFreeze) << "a chain without the setting never lowers it";
    // Long enough for chain a's 0.1 s wait and well short of chain b's full second, so b is still
    // running when the flag drops.
    world.StepSeconds(0.2);
    EXPECT_FALSE(EventActivator::globalFreeze) << "the first freezing chain to end lowers it";
    EXPECT_TRUE(b.activator->eventRunning);
    // FreezePlayer is private but reachable by message, and raises it regardless.
    world.runtime.SendObjectMessage(*plain.object, "FreezePlayer", MessageMode::ReceiverRequired);
    EXPECT_TRUE(EventActivator::globalFreeze);
}

TEST(EventActivator, LooksAtThePlayerForOneSecond) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& player = world.Create("hero", "Player");
    // To the right of the chain's object and 5 units higher, so a turn that was not locked upright
    // would tilt forward.y above 0.
    player.transform.localPosition = {10, 5, 0};
    Chain chain = MakeChain(world, "npc", SC::None, {WaitFor(5)});
    chain.activator->lookAtPlayer = true;
    chain.activator->lockYAngle = true;
    world.Step();
    chain.activator->ActivateEvent();
    world.StepSeconds(0.9);
    Vec3 forward = chain.object->transform.Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-3f) << "upright turn";

    // After the second the turn stops even if the player moves.
    world.StepSeconds(0.3);
    player.transform.localPosition = {-10, 0, 0};
    world.StepSeconds(0.5);
    EXPECT_NEAR(chain.object->transform.Forward().x, 1.0f, 1e-3f);
}

TEST(EventActivator, LookAtPlayerWithoutAPlayerIsSilent) {
    TestWorld world;
    Chain chain = MakeChain(world, "npc", SC::None, {WaitFor(5)});
    chain.activator->lookAtPlayer = true;
    world.Step();
    chain.activator->ActivateEvent();
    // Outlasts the one-second turn but not the five-second wait, so a look routine left behind
    // would make the count 2.
    world.StepSeconds(1.5);
    EXPECT_EQ(world.LogText(), "");
    EXPECT_EQ(world.runtime.Routines().Count(), 1u) << "only the wait is left";
}

TEST(EventActivator, AuthoringErrorsEndTheChainWithOneLine) {
    TestWorld world;
    Chain empty = MakeChain(world, "empty", SC::None, {});
    // Built with the freeze on, so the check further down shows that a chain ended by an error
    // lowers it like one that ends normally.
    Chain three = MakeChain(world, "three", SC::None, {SetFlag(0, true), SetFlag(1, true), SetFlag(2, true)}, true);
    world.Step();
    empty.activator->ActivateEvent();
    EXPECT_EQ(world.LogLines(),
              std::vector<std::string>{"Event chain on 'empty' has no step 0 (it has 0); the chain ends"});
    EXPECT_FALSE(empty.activator->eventRunning);

    // Valid ids here are 0 to 2. A bad one gives a log line and ends the chain without running a
    // step.
    three.activator->ActivateEventId(7);
    EXPECT_TRUE(world.Logged("Event chain on 'three' has no step 7 (it has 3); the chain ends"));
    EXPECT_FALSE(three.activator->eventRunning);
    EXPECT_FALSE(EventActivator::globalFreeze);
    three.activator->ActivateEventId(-1);
    EXPECT_TRUE(world.Logged("has no step -1"));
}

TEST(EventActivator, RealContactsInASceneFileStartTriggerAndCollideChains) {
    TestWorld world;
    // The gate spans y 0.5 to 1.5 and the hero falls from 5. The pad's top is level with the floor
    // at 0, but the pad lies at x 5 to 7, beyond the floor's edge, so the rock at x 6 can land on
    // nothing else.
    world.Load(R"({ "objects": [
        { "id": "floor", "position": [0, -0.5, 0],
          "components": [ { "class": "BoxCollider", "size": [10, 1, 10] } ] },
        { "id": "gate", "position": [0, 1, 0],
          "components": [
            { "class": "BoxCollider", "size": [2, 1, 2], "isTrigger": true },
            { "class": "EventActivator", "startCondition": "TriggerEnter" },
            { "class": "EventSetting", "type": "ControlVariable", "intVar": 4, "math": "Plus", "intVar2": 1 } ] },
        { "id": "pad", "position": [6, -0.25, 0],
          "components": [
            { "class": "BoxCollider", "size": [2, 0.5, 2] },
            { "class": "EventActivator", "startCondition": "Collide" },
            { "class": "EventSetting", "type": "ControlVariable", "intVar": 5, "math": "Plus", "intVar2": 1 } ] },
        { "id": "hero", "tag": "Player", "position": [0, 5, 0],
          "components": [ { "class": "SphereCollider", "radius": 0.3 }, { "class": "RigidBody", "mass": 2 } ] },
        { "id": "rock", "position": [6, 4, 0],
          "components": [ { "class": "CapsuleCollider", "radius": 0.2, "height": 0.8 }, { "class": "RigidBody" } ] }
    ] })");
    // A complaint about the scene text would show up in the log, so the test stops here rather
    // than fail later for an unclear reason.
    ASSERT_EQ(world.LogText(), "");
    // Five frames of 0.02 s are 0.1 s, a fall of about 0.05 units, so nothing has touched yet and
    // a chain that fired at load would be caught.
    world.Step(5);
    EXPECT_EQ(EventSetting::globalInt[4], 0);
    world.StepSeconds(3);
    // The hero comes to rest on the floor with its top at 0.6, still inside the gate, so a count
    // of exactly 1 also shows that staying inside does not start the chain again.
    EXPECT_EQ(EventSetting::globalInt[4], 1) << "the player fell into the gate";
    EXPECT_EQ(EventSetting::globalInt[5], 1) << "the rock landed on the pad";
}

} // namespace
} // namespace tq
