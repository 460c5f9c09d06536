/*
 * Runs chains of EventSetting steps from start to finish and checks what they leave behind.
 * MakeChain puts an activator and its steps on one object; each test lets a frame pass, calls
 * ActivateEvent, then reads the global flags and variables, runEvent, eventRunning or the log. The
 * globals are static members shared by every chain, so a test that needs a starting value writes
 * it after building its TestWorld and before activating. Steps that need no time run inside the
 * ActivateEvent call itself, while waits need further frames.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/class_builder.h"
#include "support/chain_builder.h"
#include "support/chain_flags.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// The id becomes an index by a plain cast, so callers keep to 0 to 998; a negative id would turn
// into a huge index.
int32_t Var(int id) { return EventSetting::globalInt[static_cast<size_t>(id)]; }

TEST(Globals, FreshProcessStartsFalseAndZero) {
    TestWorld world;
    EXPECT_EQ(EventSetting::globalBoolean.size(), 999u);
    EXPECT_EQ(EventSetting::globalInt.size(), 999u);
    // CheckFlag takes the flag, the step for success and the step for failure. Flag 1 is raised on
    // either path, so only flag 0 tells which one was taken.
    Chain chain = MakeChain(world, "c", SC::None, {CheckFlag(5, 1, 2), SetFlag(0, true), SetFlag(1, true)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_FALSE(Flag(0)) << "flag 5 is false, so the check jumps to step 2";
    EXPECT_TRUE(Flag(1));
}

// The operation is global g on the left and step value v on the right. Results wrap at 32 bits
// instead of overflowing, and the two divisions that C++ leaves undefined have fixed answers.
TEST(ControlVariable, WrappingArithmeticAndDivisionRules) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        IntValueSet math;
        int32_t g, v, expected;
    };
    // Division truncates toward zero, so 7 / -2 and -7 / 2 both give -3; dividing by 0 gives 0,
    // and kMin / -1 wraps back to kMin. 65536 * 65536 is 2^32, whose low 32 bits are 0. The
    // operation cast from 9 is not a known one and leaves 11 as it was.
    const Case cases[] = {
        {IntValueSet::Equal, 9, -4, -4},          {IntValueSet::Plus, 2, 3, 5},
        {IntValueSet::Minus, 5, 7, -2},           {IntValueSet::Multiply, -6, 7, -42},
        {IntValueSet::Divide, 7, -2, -3},         {IntValueSet::Divide, -7, 2, -3},
        {IntValueSet::Divide, 7, 0, 0},           {IntValueSet::Divide, kMin, -1, kMin},
        {IntValueSet::Plus, kMax, 1, kMin},       {IntValueSet::Minus, kMin, 1, kMax},
        {IntValueSet::Multiply, 65536, 65536, 0}, {static_cast<IntValueSet>(9), 11, 3, 11},
    };
    for (const Case& c : cases) {
        TestWorld world;
        EventSetting::globalInt[4] = c.g;
        Chain chain = MakeChain(world, "c", SC::None, {SetVariable(4, c.math, c.v)});
        world.Step();
        chain.activator->ActivateEvent();
        EXPECT_EQ(Var(4), c.expected) << static_cast<int>(c.math) << " " << c.g << " " << c.v;
    }
}

TEST(ConditionCheck, ComparesTheVariableWithTheValue) {
    struct Case {
        ConditionChecker condi;
        int32_t variable, value;
        bool passes;
    };
    // The variable stands on the left: -5 < 2 passes, and with the sides swapped it would fail.
    // Equal pairs such as 2 and 2 separate GreaterOrEqual from Greater. The condition cast from 6
    // fails even though 1 equals 1, so an unknown comparison counts as not met.
    const Case cases[] = {
        {ConditionChecker::GreaterOrEqual, 2, 2, true}, {ConditionChecker::Greater, 2, 2, false},
        {ConditionChecker::Equal, -3, -3, true},        {ConditionChecker::LessOrEqual, 3, 2, false},
        {ConditionChecker::Less, 2, 2, false},          {ConditionChecker::Less, -5, 2, true},
        {ConditionChecker::NotEqual, 1, 2, true},       {static_cast<ConditionChecker>(6), 1, 1, false},
    };
    for (const Case& c : cases) {
        TestWorld world;
        EventSetting::globalInt[3] = c.variable;
        Chain chain = MakeChain(world, "c", SC::None,
                                {CheckVariable(3, c.condi, c.value, 1, 2), SetFlag(10, true), SetFlag(11, true)});
        world.Step();
        chain.activator->ActivateEvent();
        // Success jumps to 1 and falls through to 2; failure jumps straight to 2.
        EXPECT_EQ(Flag(10), c.passes) << static_cast<int>(c.condi) << " " << c.variable << " " << c.value;
        // Both paths end at step 2, so this flag shows that the chain went on whatever the
        // outcome.
        EXPECT_TRUE(Flag(11));
    }
}

// Counts the messages a chain sends to its own object.
class Listener : public Behaviour {
    TQ_CLASS(Listener, Behaviour)
public:
    void Yes() { heard += "yes "; }
    void No() { heard += "no "; }
    // Each message appends its word and a space, which keeps order and repeats visible in one
    // comparison.
    std::string heard;
};

// Send and the check's message strings name these operations as text, so a method left out here
// could not be reached that way.
void Listener::Describe(ClassBuilder<Listener>& c) {
    TQ_OPERATION(c, Yes);
    TQ_OPERATION(c, No);
}

TEST(ConditionCheck, SendsTheOutcomeMessageBeforeJumping) {
    TestWorld world;
    // Success and failure both lead to step 1, which leaves the message as the only difference
    // between the two outcomes.
    Chain chain = MakeChain(world, "c", SC::None, {CheckFlag(2, 1, 1), SetFlag(0, true)});
    // msgString goes out on success and msgString2 on failure. Flag 2 is false in the first run
    // and true in the second, hence "no" before "yes".
    chain.steps[0]->msgString = "Yes";
    chain.steps[0]->msgString2 = "No";
    auto& listener = *chain.object->AddComponent<Listener>();
    world.Step();
    chain.activator->ActivateEvent();
    EventSetting::globalBoolean[2] = true;
    chain.activator->ActivateEvent();
    EXPECT_EQ(listener.heard, "no yes ");
}

TEST(EventChain, FlagsAtOnceThenTheWaitThenTheEnd) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Chain chain =
        MakeChain(world, "c", SC::None, {SetFlag(1, true), SetFlag(2, true), SetFlag(3, true), WaitFor(0.5f)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(1) && Flag(2) && Flag(3));
    // The three flags went by within the activation, and index 3 is the wait. Four frames of 0.1
    // leave it there; the fifth completes the 0.5 seconds, and the end of the chain puts runEvent
    // back to 0.
    EXPECT_EQ(chain.activator->runEvent, 3);
    world.StepSeconds(0.4);
    EXPECT_EQ(chain.activator->runEvent, 3);
    world.StepSeconds(0.1);
    EXPECT_EQ(chain.activator->runEvent, 0);
    EXPECT_FALSE(chain.activator->eventRunning);
}

TEST(EventChain, JumpsAndBreaks) {
    TestWorld world;
    // 0 jumps to the last step, which ends the chain when it hands on.
    Chain jump = MakeChain(world, "jump", SC::None, {Jump(2), SetFlag(0, true), SetFlag(1, true)});
    // A break in the middle: what follows never runs.
    Chain brk = MakeChain(world, "break", SC::None, {SetFlag(2, true), Break(), SetFlag(3, true)});
    world.Step();
    jump.activator->ActivateEvent();
    brk.activator->ActivateEvent();
    EXPECT_FALSE(Flag(0));
    EXPECT_TRUE(Flag(1));
    EXPECT_EQ(jump.activator->runEvent, 0);
    EXPECT_FALSE(jump.activator->eventRunning);
    EXPECT_TRUE(Flag(2));
    EXPECT_FALSE(Flag(3));
    // A break leaves the same state as running off the end: runEvent is 0 again, not the break's
    // own index 1.
    EXPECT_EQ(brk.activator->runEvent, 0);
    EXPECT_FALSE(brk.activator->eventRunning);
}

TEST(EventChain, NextEventAdvancesFromRunEventWhoeverCallsIt) {
    TestWorld world;
    Chain chain = MakeChain(world, "c", SC::None, {WaitFor(9), SetFlag(0, true), SetFlag(1, true)});
    world.Step();
    chain.activator->ActivateEvent();
    // With runEvent moved to 1 by hand, the call on step 0 advances to 2, so step 1 is skipped.
    // Where the calling step sits in the chain plays no part.
    chain.activator->runEvent = 1;
    chain.steps[0]->NextEvent();
    EXPECT_FALSE(Flag(0));
    EXPECT_TRUE(Flag(1));
}

TEST(EventChain, TimeScaleZeroHoldsAWaitUntilSomethingRestoresIt) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Chain chain = MakeChain(world, "c", SC::None, {TimeScale(0), WaitFor(0.2f), SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_EQ(world.runtime.Time().timeScale, 0.0f);
    // Five seconds of frames go by, far more than the wait of 0.2, yet none of it counts while the
    // scale is 0. The chain cannot restore the scale itself here, since it is stuck behind its own
    // wait.
    world.StepSeconds(5);
    EXPECT_FALSE(Flag(0));
    world.runtime.SetTimeScale(1);
    world.StepSeconds(0.3);
    EXPECT_TRUE(Flag(0));
}

TEST(EventChain, SendMessageWithoutTargetReachesTheChainsOwnObject) {
    TestWorld world;
    SceneObject& other = world.Create("other");
    auto& otherListener = *other.AddComponent<Listener>();
    // The target belongs to the one step that names it: the third message goes to the chain's own
    // object again.
    Chain chain = MakeChain(world, "c", SC::None, {Send("Yes"), Send("No", &other), Send("FreezePlayer")});
    auto& own = *chain.object->AddComponent<Listener>();
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_EQ(own.heard, "yes ");
    EXPECT_EQ(otherListener.heard, "no ");
    EXPECT_TRUE(EventActivator::globalFreeze) << "the activator on the same object hears it too";
    // Listener has no FreezePlayer operation, and that it lacks one is not reported.
    EXPECT_EQ(world.LogText(), "");
}

TEST(EventChain, AnUnknownKindDoesNothingAndStays) {
    TestWorld world;
    Chain chain = MakeChain(world, "c", SC::None, {SetFlag(0, true), Kind(31), SetFlag(1, true)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(0));
    EXPECT_FALSE(Flag(1));
    // The chain neither ends nor moves on: it stays on index 1 with eventRunning still true, and
    // without a log line to show why.
    EXPECT_EQ(chain.activator->runEvent, 1);
    EXPECT_TRUE(chain.activator->eventRunning);
    EXPECT_EQ(world.LogText(), "");
}

// A missing link must not block a chain: each kind logs its lines and passes control on. No frame
// runs between activation and the check of flag 0, so the hand-over has to happen within the same
// call.
TEST(EventChain, EveryKindWithItsLinksMissingSaysSoAndHandsOn) {
    using Lines = std::vector<std::string>;
    const std::string target = "You didn't assign Target yet";
    struct Case {
        ParametersType type;
        Lines lines;
        // Does nothing by default, so a row needs a third entry only when its step must be set up
        // further.
        StepSetup extra = [](EventSetting&) {};
    };
    // A step with two missing links logs a line for each, which is why SetObjectAtObjectPosition
    // repeats the same text. AmbientEditor needs no link and stays silent.
    const Case cases[] = {
        {ParametersType::Dialogue, {"You didn't Text source yet"}},
        {ParametersType::SpawnPrefab, {"You didn't assign Prefab yet"}},
        {ParametersType::SpawnPrefabAtObject, {"You didn't assign Prefab yet"}},
        {ParametersType::MoveObject, {target}},
        {ParametersType::MoveObjectTowards, {target, "You didn't assign Destination Object at Target yet"}},
        {ParametersType::EnableObject, {target}},
        {ParametersType::DisableObject, {target}},
        {ParametersType::DeleteObject, {target}},
        {ParametersType::PlayLegacyAnimation, {target}},
        {ParametersType::PlayMecanimAnimation, {target}},
        {ParametersType::PlayBGM, {"No Audio Source"}},
        {ParametersType::PlayOneShotAudio, {"No Audio Source"}},
        {ParametersType::ChangeScene, {"No Player in the scene"}},
        {ParametersType::SetObjectLocation, {target}},
        {ParametersType::SetObjectRotation, {target}},
        {ParametersType::SetObjectAtObjectPosition, {target, target}},
        {ParametersType::LookAtTarget, {target, "You didn't assign Look At Object at Target yet"}},
        {ParametersType::StopMovingAndLooking, {target}},
        {ParametersType::AmbientEditor, {}},
        {ParametersType::LightEditor, {"No Light Source"}},
        {ParametersType::FadeImage, {"You didn't assign Image"}},
        {ParametersType::MoveImage, {"You didn't assign Image source yet"}},
        {ParametersType::ScreenShake, {"ScreenShake step on 'c' found no main camera; nothing shakes"}},
        // With the player asked for and none in the scene.
        {ParametersType::DisableObject, {"No Player in the scene"}, [](EventSetting& s) { s.targetIsPlayer = true; }},
        {ParametersType::MoveObjectTowards,
         {"You didn't assign Destination Object at Target yet"},
         [](EventSetting& s) {
             // Pointing the target at the step's own object gets past the target check, so only
             // the missing destination is reported.
             s.target = Link<SceneObject>(&s.Object());
             s.boolVar5 = true;
         }},
        {ParametersType::LookAtTarget,
         {"No Player in the scene"},
         [](EventSetting& s) {
             s.target = Link<SceneObject>(&s.Object());
             s.boolVar3 = true;
         }},
    };
    for (const Case& c : cases) {
        TestWorld world;
        auto kind = [&](EventSetting& s) {
            s.type = c.type;
            c.extra(s);
        };
        Chain chain = MakeChain(world, "c", SC::None, {kind, SetFlag(0, true)});
        world.Step();
        chain.activator->ActivateEvent();
        EXPECT_TRUE(Flag(0)) << KindName(c.type) << " did not hand on";
        // The whole log is compared, so an extra line fails the test just as a missing one does.
        EXPECT_EQ(world.LogLines(), c.lines) << KindName(c.type);
    }
}

TEST(EventChain, AWaitingStepIsNotCancelledByEndEvent) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    // A counter is used instead of a flag because it would also show step 1 running twice.
    Chain chain = MakeChain(world, "c", SC::None, {WaitFor(0.2f), SetVariable(0, IntValueSet::Plus, 1)});
    world.Step();
    chain.activator->ActivateEvent();
    chain.activator->EndEvent();
    world.StepSeconds(0.3);
    // The wait still hands on, from runEvent 0: step 1 runs.
    EXPECT_EQ(Var(0), 1);
}

TEST(EventChain, AWaitStopsWithItsObject) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Chain chain = MakeChain(world, "c", SC::None, {WaitFor(0.2f), SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    chain.object->SetActive(false);
    world.StepSeconds(0.5);
    // Switching the object back on does not revive the wait: another 0.5 seconds pass and flag 0
    // stays down.
    chain.object->SetActive(true);
    world.StepSeconds(0.5);
    EXPECT_FALSE(Flag(0));
    EXPECT_EQ(chain.activator->runEvent, 0);
    EXPECT_TRUE(chain.activator->eventRunning) << "the chain stays where it was";
}

TEST(EventChain, IdsOutsideTheGlobalsEndTheChainWithOneLine) {
    // -1 and 999 lie just outside the valid range on either side; 5000 is well beyond it.
    const int ids[] = {-1, 999, 5000};
    for (int id : ids) {
        TestWorld world;
        Chain chain = MakeChain(world, "c", SC::None, {SetFlag(id, true), SetFlag(0, true)});
        world.Step();
        chain.activator->ActivateEvent();
        EXPECT_EQ(world.LogLines(), std::vector<std::string>{"ControlBoolean step on 'c': id " + std::to_string(id) +
                                                             " is outside 0 to 998; the chain ends"});
        EXPECT_FALSE(Flag(0));
        EXPECT_FALSE(chain.activator->eventRunning);
    }
}

TEST(EventChain, AnEndlessLoopWithoutWaitIsStopped) {
    TestWorld world;
    Chain chain = MakeChain(world, "spin", SC::None, {SetVariable(0, IntValueSet::Plus, 1), Jump(0)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_EQ(world.LogLines(),
              std::vector<std::string>{"Event chain on 'spin' ran 100000 steps without waiting; stopped as a loop"});
    // The limit counts every step, and each round is one addition and one jump, so half of the
    // 100000 steps, 50000, are additions.
    EXPECT_EQ(Var(0), EventActivator::kMaxStepsWithoutWait / 2);
    EXPECT_FALSE(chain.activator->eventRunning);
}

TEST(EventChain, GlobalsOutliveASceneChange) {
    TestWorld world;
    Chain chain = MakeChain(world, "c", SC::None, {SetFlag(9, true), SetVariable(9, IntValueSet::Equal, 42)});
    world.Step();
    chain.activator->ActivateEvent();
    // The values are static members of EventSetting rather than part of the chain's object, so
    // replacing the scene leaves them alone.
    world.runtime.LoadScene("EventDemo");
    world.Step();
    EXPECT_TRUE(Flag(9));
    EXPECT_EQ(Var(9), 42);
}

} // namespace
} // namespace tq

namespace tq {
namespace {

TEST(EventChain, StepsAddedWhileItWaitsTakePart) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Chain chain = MakeChain(world, "c", SC::None, {WaitFor(0.1f)});
    world.Step();
    chain.activator->ActivateEvent();
    // A step builder returns a function that fills in an EventSetting, so it can also be applied
    // to a component added later. The wait was the last step when the chain started; the new one
    // runs only if the steps are looked up again when the wait ends.
    steps::SetFlag(3, true)(*chain.object->AddComponent<EventSetting>());
    world.StepSeconds(0.2);
    EXPECT_TRUE(Flag(3));
    EXPECT_FALSE(chain.activator->eventRunning);
}

// A step that sends Activate to its own object starts every step there again, itself
// included; so do two objects that send it to each other.
TEST(EventChain, AMessageThatReachesItselfStopsWithOneLine) {
    struct Case {
        const char* name;
        int selfSenders;
        bool ring;
    };
    const Case cases[] = {{"one step", 1, false}, {"two steps", 2, false}, {"two objects", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Chain other = MakeChain(world, "other", SC::None, {SetFlag(1, true)});
        Chain chain = MakeChain(world, "loop", SC::None, {SetFlag(0, true)});
        // The senders come after the flag step, so flag 0 is raised before the nesting begins.
        for (int i = 0; i < c.selfSenders; ++i) steps::Send("Activate")(*chain.object->AddComponent<EventSetting>());
        if (c.ring) {
            // The ring closes here: 'loop' activates 'other', whose added step activates 'loop'
            // again. In this case 'loop' also sends to itself.
            steps::Send("Activate", other.object)(*chain.object->AddComponent<EventSetting>());
            steps::Send("Activate", chain.object)(*other.object->AddComponent<EventSetting>());
        }
        world.Step();
        chain.activator->ActivateEvent();
        // One line in total is the point of the two-sender case. If only the deepest call gave up,
        // each of the 64 levels could branch twice, and the calls and lines would multiply beyond
        // any bound. The assertion also guards the index below.
        ASSERT_EQ(world.LogLines().size(), 1u) << world.LogText();
        std::string line = world.LogLines()[0];
        EXPECT_NE(line.find("Activate nested over 64 levels"), std::string::npos) << line;
        // In the ring the limit may be met on either object, so both names are accepted.
        EXPECT_TRUE(line.find("'loop'") != std::string::npos || line.find("'other'") != std::string::npos) << line;
        EXPECT_TRUE(Flag(0));
        // The world goes on, and a later start is bounded the same way.
        world.Step();
        // Ends whatever the stopped run left open before starting over; the new start adds exactly
        // one more line.
        chain.activator->EndEvent();
        chain.activator->ActivateEvent();
        EXPECT_EQ(world.LogLines().size(), 2u);
    }
}

} // namespace
} // namespace tq
