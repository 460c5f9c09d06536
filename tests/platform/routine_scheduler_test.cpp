#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/class_builder.h"
#include "support/test_world.h"

namespace tq {
namespace {

std::vector<std::string>* trace = nullptr;
void Note(std::string what) {
    if (trace) trace->push_back(std::move(what));
}

// Notes when it is destroyed, so a test can see a stopped routine's frame go at once.
struct Sentinel {
    std::string name;
    ~Sentinel() { Note(name + " gone"); }
};

class SchedulerRunner : public Behaviour {
    TQ_CLASS(SchedulerRunner, Behaviour)
public:
    void Update() override {
        if (startInUpdate) {
            startInUpdate = false;
            StartRoutine(Timed("in update", 0));
            StartRoutine(Frames("in update frame", 1));
        }
    }
    void FixedUpdate() override {
        if (startInFixedUpdate) {
            startInFixedUpdate = false;
            StartRoutine(Steps("in fixed", 1));
        }
    }

    static Routine Timed(std::string name, double seconds) {
        Sentinel guard{name};
        co_await Wait(seconds);
        Note(name);
    }
    static Routine Frames(std::string name, int frames) {
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        Note(name);
    }
    static Routine Steps(std::string name, int steps) {
        for (int i = 0; i < steps; ++i) co_await NextPhysicsStep();
        Note(name);
    }
    static Routine Until(std::string name, const bool& flag) {
        co_await WaitUntil([&flag] { return flag; });
        Note(name);
    }
    static Routine Raise(bool& flag) {
        co_await NextFrame();
        flag = true;
        Note("raise");
    }
    static Routine ReplaceScene(Runtime& world) {
        world.LoadSceneNow("EventDemo"); // frees the behaviour this routine belongs to
        Note("replaced");
        co_await NextFrame();
        Note("never");
    }
    Routine StopOther(RoutineId& other) {
        co_await NextFrame();
        World().Routines().Stop(other);
        Note("stopper");
    }
    Routine StopsItself() {
        Sentinel guard{"self"};
        co_await NextFrame();
        StopAllRoutines();
        Note("after stopping itself");
        co_await NextFrame();
        Note("never");
    }

    bool startInUpdate = false;
    bool startInFixedUpdate = false;
};

void SchedulerRunner::Describe(ClassBuilder<SchedulerRunner>&) {}

using Runner = SchedulerRunner;

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override {
        trace = &notes;
        runner = world.Create("runner").AddComponent<Runner>();
        world.Step();
    }
    void TearDown() override { trace = nullptr; }

    std::vector<std::string> notes;
    TestWorld world{TQ_CONTENT_DIR, 0.02f};
    Runner* runner = nullptr;
};

TEST_F(Scheduler, RoutinesDueTogetherResumeInTheOrderTheyStarted) {
    bool flag = false;
    // Started in this order, waiting in four different ways, all due in the next frame.
    runner->StartRoutine(Runner::Timed("timed", 0.02));
    runner->StartRoutine(Runner::Raise(flag));
    runner->StartRoutine(Runner::Until("until", flag));
    runner->StartRoutine(Runner::Frames("frame", 1));
    world.Step();
    // The condition is asked at its turn, so it sees the flag raised just before it.
    EXPECT_EQ(notes, (std::vector<std::string>{"timed", "timed gone", "raise", "until", "frame"}));
}

TEST_F(Scheduler, NothingResumesInTheFrameOrStepItSuspendedIn) {
    runner->startInUpdate = true;
    runner->startInFixedUpdate = true;
    world.Step();
    EXPECT_TRUE(notes.empty()) << "a zero wait, a frame wait and a step wait begun this frame";
    world.Step();
    EXPECT_EQ(notes, (std::vector<std::string>{"in fixed", "in update", "in update gone", "in update frame"}));
}

TEST_F(Scheduler, StoppingEndsTheRoutineAtOnceAndItsIdDiesWithIt) {
    RoutineId first = runner->StartRoutine(Runner::Timed("first", 1));
    runner->StopRoutine(first);
    EXPECT_EQ(notes, std::vector<std::string>{"first gone"}) << "its frame goes when it is stopped";
    EXPECT_FALSE(world.runtime.Routines().IsRunning(first));

    // The freed place is used again; the old id must not reach the new routine.
    RoutineId second = runner->StartRoutine(Runner::Timed("second", 0.1));
    EXPECT_NE(first, second);
    runner->StopRoutine(first);
    EXPECT_TRUE(world.runtime.Routines().IsRunning(second));
    world.StepSeconds(0.2);
    EXPECT_EQ(notes, (std::vector<std::string>{"first gone", "second", "second gone"}));
    EXPECT_EQ(world.runtime.Routines().Count(), 0u);
}

// Some waits due and some not, with a stopped one among the due: its frame is gone and
// must not be read while the others are put in order.
TEST_F(Scheduler, AStoppedWaitAmongThoseDueIsPassedOver) {
    RoutineId stopped = runner->StartRoutine(Runner::Timed("stopped", 0.1));
    runner->StartRoutine(Runner::Timed("due", 0.1));
    runner->StartRoutine(Runner::Timed("later", 1));
    runner->StopRoutine(stopped);
    world.StepSeconds(0.2);
    EXPECT_EQ(notes, (std::vector<std::string>{"stopped gone", "due", "due gone"}));
    world.StepSeconds(1);
    EXPECT_EQ(notes.back(), "later gone");
}

TEST_F(Scheduler, ARoutineMayStopOneDueLaterInTheSamePassOrItself) {
    RoutineId victim = 0;
    runner->StartRoutine(runner->StopOther(victim));
    victim = runner->StartRoutine(Runner::Frames("victim", 1));
    runner->StartRoutine(runner->StopsItself());
    world.Step(3);
    EXPECT_EQ(notes, (std::vector<std::string>{"stopper", "after stopping itself", "self gone"}));
    EXPECT_EQ(world.runtime.Routines().Count(), 0u);
}

TEST_F(Scheduler, ARoutineMayReplaceTheSceneItRunsIn) {
    runner->StartRoutine(Runner::ReplaceScene(world.runtime));
    world.Step(2);
    EXPECT_EQ(notes, std::vector<std::string>{"replaced"});
    EXPECT_EQ(world.runtime.SceneName(), "EventDemo");
}

TEST_F(Scheduler, ManyStoppedSleepersLeaveTheRestOnTime) {
    std::vector<RoutineId> ids;
    for (int i = 0; i < 500; ++i) ids.push_back(runner->StartRoutine(Runner::Timed("sleeper", 100)));
    RoutineId keep = runner->StartRoutine(Runner::Timed("kept", 0.1));
    for (int i = 0; i < 500; ++i) ids.push_back(runner->StartRoutine(Runner::Steps("stepper", 1000)));
    for (RoutineId id : ids) runner->StopRoutine(id);
    notes.clear();
    EXPECT_EQ(world.runtime.Routines().Count(), 1u);
    world.StepSeconds(0.2);
    EXPECT_EQ(notes, (std::vector<std::string>{"kept", "kept gone"}));
    EXPECT_FALSE(world.runtime.Routines().IsRunning(keep));
}

TEST_F(Scheduler, AWaitOfNoNumberNeverEndsAndHoldsUpNoOther) {
    RoutineId endless = runner->StartRoutine(Runner::Timed("endless", std::nan("")));
    runner->StartRoutine(Runner::Timed("kept", 0.1));
    world.StepSeconds(0.2);
    EXPECT_EQ(notes, (std::vector<std::string>{"kept", "kept gone"}));
    EXPECT_TRUE(world.runtime.Routines().IsRunning(endless));
}

} // namespace
} // namespace tq

namespace tq {
namespace {

Runtime* runnerWorld = nullptr;

// Timed waits filed in different frames may end together; they still resume in the
// order their routines started, and one may stop another due later in the same pass.
TEST_F(Scheduler, TimedWaitsEndingTogetherResumeInStartOrder) {
    RoutineId second = 0;
    auto late = [](std::string name) -> Routine {
        co_await NextFrame();
        co_await Wait(0.03); // ends with the 0.05 s wait begun a frame earlier
        Note(name);
    };
    auto stopper = [](RoutineId& victim) -> Routine {
        co_await Wait(0.05);
        Note("stopper");
        runnerWorld->Routines().Stop(victim);
    };
    runnerWorld = &world.runtime;
    runner->StartRoutine(late("first"));
    runner->StartRoutine(stopper(second));
    second = runner->StartRoutine(Runner::Timed("second", 0.05));
    runner->StartRoutine(Runner::Timed("third", 0.05));
    world.Step(4);
    EXPECT_EQ(notes, (std::vector<std::string>{"first", "stopper", "second gone", "third", "third gone"}));
}

} // namespace
} // namespace tq
