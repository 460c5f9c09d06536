/*
 * Drives a small world frame by frame and checks what the runtime promises: the order of calls in
 * a frame, when routines resume or stop, when destroyed objects vanish, and how searches,
 * messages, scene loads and the clock behave. Probe writes its calls to a journal shared through a
 * file-wide pointer, which the RuntimeTest fixture aims at its own notes; Waiter keeps its steps
 * in itself. Most tests set up objects, step the world and compare the recorded text, so both
 * content and order count. Worlds made without arguments advance 0.02 s per step, the others the
 * 0.1 s they are given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/class_builder.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Null outside a RuntimeTest, and NoteCall then drops what it is told.
std::vector<std::string>* journal = nullptr;
void NoteCall(std::string what) {
    if (journal) journal->push_back(std::move(what));
}

// Writes every lifecycle point it sees to the journal.
class Probe : public Behaviour {
    TQ_CLASS(Probe, Behaviour)
public:
    void Awake() override { NoteCall("awake"); }
    void Start() override {
        NoteCall("start");
        // Both routines run at once to their first wait and note nothing on the way, so starting
        // them leaves no trace in the journal.
        StartRoutine(FrameRoutine());
        StartRoutine(PhysicsRoutine());
    }
    void FixedUpdate() override { NoteCall("fixed"); }
    void Update() override { NoteCall("update"); }
    void LateUpdate() override { NoteCall("late"); }
    void OnGui() override { NoteCall("gui"); }

    // Notes after the wait, so an entry means the routine was resumed. It has no end of its own
    // and runs until it is stopped.
    Routine FrameRoutine() {
        for (;;) {
            co_await NextFrame();
            NoteCall("routine");
        }
    }
    Routine PhysicsRoutine() {
        for (;;) {
            co_await NextPhysicsStep();
            NoteCall("physics routine");
        }
    }

    void Ping() { ++pings; }
    int pings = 0;

private:
    // Private on purpose: the message test uses it to show that access does not matter once the
    // operation is registered.
    void Secret() { ++pings; }
};

// Registers the operations under the names that messages use. It is a member of Probe, so it may
// name the private one.
void Probe::Describe(ClassBuilder<Probe>& c) {
    TQ_OPERATION(c, Ping);
    TQ_OPERATION(c, Secret);
}

class RuntimeTest : public ::testing::Test {
protected:
    // The journal is set before a test creates its first Probe, whose Awake already writes to it.
    // The notes are declared before the world, so they outlive it, and TearDown has unset the
    // journal by the time the world goes.
    void SetUp() override { journal = &notes; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> notes;
    TestWorld world;
};

TEST_F(RuntimeTest, FrameOrderIsDocumented) {
    // These two hooks stand in for the physics and drawing work, so their places in the frame can
    // be seen.
    world.runtime.simulatePhysics = [](float) { NoteCall("simulate"); };
    world.runtime.render = [] { NoteCall("render"); };
    world.Create("probe").AddComponent<Probe>();
    // Awake runs inside AddComponent, before any frame; Start waits for the first step.
    EXPECT_EQ(notes, std::vector<std::string>{"awake"});
    notes.clear();

    // 0.02 s is exactly one physics step.
    world.Step();
    // The physics routine suspended before this frame's step, so that step resumes it.
    EXPECT_EQ(notes, (std::vector<std::string>{"start", "fixed", "physics routine", "simulate", "update", "late",
                                               "render", "gui"}));
    // The frame routine began its wait during the first frame and so was missing there. In the
    // second it resumes after Update and before LateUpdate, and Start does not come again.
    notes.clear();
    world.Step();
    EXPECT_EQ(notes, (std::vector<std::string>{"fixed", "physics routine", "simulate", "update", "routine", "late",
                                               "render", "gui"}));
}

TEST_F(RuntimeTest, PhysicsStepsFollowScaledTime) {
    auto& probe = *world.Create("probe").AddComponent<Probe>();
    (void)probe;
    // Counts in the notes as they are at the call, so clearing them between steps starts a new
    // count.
    auto count = [&] { return std::count(notes.begin(), notes.end(), "fixed"); };
    world.runtime.Step(0.1f);
    // 0.1 s holds five physics steps of 0.02 s.
    EXPECT_EQ(count(), 5);
    notes.clear();
    world.runtime.SetTimeScale(0);
    world.runtime.Step(0.1f);
    EXPECT_EQ(count(), 0);
    world.runtime.SetTimeScale(0.5f);
    world.runtime.Step(0.08f);
    // Half speed turns 0.08 s into 0.04 s of game time, which is two steps.
    EXPECT_EQ(count(), 2);
}

// Each wait stands between two entries in steps, so the length of the list tells how far a routine
// has come.
class Waiter : public Behaviour {
    TQ_CLASS(Waiter, Behaviour)
public:
    Routine Tick() {
        steps.push_back("tick");
        co_await NextFrame();
        steps.push_back("tock");
    }
    Routine Scaled(double seconds) {
        steps.push_back("before");
        co_await Wait(seconds);
        steps.push_back("after");
    }
    Routine Unscaled(double seconds) {
        co_await WaitUnscaled(seconds);
        steps.push_back("unscaled");
    }
    // The object counts as destroyed after the first line, but its memory stays until the end of
    // the frame, so writing to steps is still allowed. The routine runs on to its next wait and is
    // not resumed from there.
    Routine DestroyOwnObject() {
        World().DestroyNow(Object());
        steps.push_back("still running");
        co_await NextFrame();
        steps.push_back("never");
    }
    std::vector<std::string> steps;
};

// Tick is the one operation registered here, so a "Ping" sent to a Waiter finds no receiver.
void Waiter::Describe(ClassBuilder<Waiter>& c) { TQ_OPERATION(c, Tick); }

TEST(Routines, StartRunsAtOnceUpToTheFirstWait) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    auto& w = *world.Create("w").AddComponent<Waiter>();
    w.StartRoutine(w.Scaled(0.3));
    EXPECT_EQ(w.steps, std::vector<std::string>{"before"});
    // Two frames make 0.2 s, short of the 0.3 s wait; the third one ends it.
    world.Step(2);
    EXPECT_EQ(w.steps.size(), 1u);
    world.Step(1);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"before", "after"}));
}

TEST(Routines, ScaledWaitsStandStillAtTimeScaleZeroUnscaledGoOn) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    auto& w = *world.Create("w").AddComponent<Waiter>();
    w.StartRoutine(w.Scaled(0.2));
    w.StartRoutine(w.Unscaled(0.2));
    world.runtime.SetTimeScale(0);
    // A full second of real time passes while the game clock stands still, so the unscaled wait
    // alone can end.
    world.Step(10);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"before", "unscaled"}));
    world.runtime.SetTimeScale(1);
    // The scaled wait still has its whole 0.2 s to go, which takes two frames at normal speed.
    world.Step(2);
    EXPECT_EQ(w.steps.back(), "after");
}

TEST(Routines, ZeroWaitResumesNextFrameNotThisOne) {
    TestWorld world;
    auto& w = *world.Create("w").AddComponent<Waiter>();
    world.Step();
    // Started between frames, so the next step is already the next frame for it.
    w.StartRoutine(w.Scaled(0));
    EXPECT_EQ(w.steps.size(), 1u);
    world.Step();
    EXPECT_EQ(w.steps.size(), 2u);
}

TEST(Routines, StopWhenTheirObjectIsDeactivatedOrDestroyed) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& a = world.Create("a");
    SceneObject& b = world.Create("b");
    auto& wa = *a.AddComponent<Waiter>();
    auto& wb = *b.AddComponent<Waiter>();
    wa.StartRoutine(wa.Scaled(0.1));
    wb.StartRoutine(wb.Scaled(0.1));
    a.SetActive(false);
    world.runtime.Destroy(b);
    world.Step(5);
    // Showing the object again does not revive its routine: the five frames that follow would be
    // ample for a 0.1 s wait. From here on wb must not be touched, as its object is freed.
    a.SetActive(true);
    world.Step(5);
    EXPECT_EQ(wa.steps, std::vector<std::string>{"before"});
    EXPECT_EQ(world.runtime.Routines().Count(), 0u);
    // Starting one on an inactive object is refused with a line.
    a.SetActive(false);
    // 0 is the id returned when no routine was started.
    EXPECT_EQ(wa.StartRoutine(wa.Scaled(1)), 0u);
    EXPECT_TRUE(world.Logged("Routine not started: object 'a' is inactive"));
}

TEST(Routines, DeactivatingAParentStopsRoutinesBelowIt) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& parent = world.Create("parent");
    SceneObject& child = world.Create("child");
    child.transform.SetParent(&parent.transform);
    auto& w = *child.AddComponent<Waiter>();
    w.StartRoutine(w.Scaled(0.1));
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag stays set; it is inactive through its parent, and that is enough to
    // stop its routine.
    EXPECT_TRUE(child.ActiveSelf());
    world.Step(3);
    EXPECT_EQ(w.steps.size(), 1u);
}

TEST(Routines, ARoutineMayDestroyItsOwnObject) {
    TestWorld world;
    auto& w = *world.Create("w").AddComponent<Waiter>();
    Link<Waiter> link(&w);
    w.StartRoutine(w.DestroyOwnObject());
    // The link is empty at once, even though the routine carried on after destroying the object.
    EXPECT_FALSE(link);
    world.Step(3);
    EXPECT_EQ(world.runtime.Routines().Count(), 0u);
}

TEST_F(RuntimeTest, StartComesBeforeTheFirstUpdateAndOnlyWhenActive) {
    SceneObject& o = world.Create("o");
    o.SetActive(false);
    o.AddComponent<Probe>();
    world.Step();
    EXPECT_TRUE(notes.empty()) << "an inactive object is not awoken";
    o.SetActive(true);
    // Showing the object awakens the behaviour within the call, without waiting for a frame.
    EXPECT_EQ(notes, std::vector<std::string>{"awake"});
    world.Step();
    EXPECT_EQ(notes[1], "start");
}

TEST_F(RuntimeTest, DisabledBehaviourGetsNoFrameCalls) {
    auto& p = *world.Create("o").AddComponent<Probe>();
    p.SetEnabled(false);
    world.Step(2);
    // Awake had already run when the behaviour was disabled; neither Start nor a frame call
    // follows it.
    EXPECT_EQ(notes, std::vector<std::string>{"awake"});
}

TEST(Destroy, AtEndOfFrameAfterADelayOrAtOnce) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& later = world.Create("later", "Enemy");
    SceneObject& delayed = world.Create("delayed");
    SceneObject& now = world.Create("now", "Enemy");
    SceneObject& child = world.Create("child");
    child.transform.SetParent(&now.transform);
    // The links turn empty when their object is destroyed, so they can be asked where a plain
    // pointer would dangle.
    Link<SceneObject> laterLink(&later), delayedLink(&delayed), nowLink(&now), childLink(&child);

    world.runtime.Destroy(later);
    world.runtime.Destroy(delayed, 0.25f);
    world.runtime.DestroyNow(now);
    EXPECT_FALSE(nowLink);
    EXPECT_FALSE(childLink) << "children go with their parent";
    EXPECT_TRUE(laterLink) << "still there until the end of the frame";
    // Two objects carried this tag. The one destroyed at once is passed over, while the one
    // waiting for the end of the frame is still found.
    EXPECT_EQ(world.runtime.FindWithTag("Enemy"), &later);

    world.Step();
    EXPECT_FALSE(laterLink);
    EXPECT_EQ(world.runtime.FindWithTag("Enemy"), nullptr);
    world.Step();
    // After two frames 0.2 s have passed, less than the delay of 0.25 s; the third frame reaches
    // 0.3 s.
    EXPECT_TRUE(delayedLink);
    world.Step();
    EXPECT_FALSE(delayedLink);
}

TEST(Destroy, DestroyedChildrenLeaveTheirParentAndTheSceneKeepsItsOrder) {
    TestWorld world;
    SceneObject& parent = world.Create("parent");
    std::vector<SceneObject*> children;
    for (int i = 0; i < 6; ++i) {
        children.push_back(&world.Create("child" + std::to_string(i)));
        children.back()->transform.SetParent(&parent.transform);
    }
    // Placed on a child that is about to be destroyed, so the search below the parent must not
    // return it.
    children[5]->AddComponent<Waiter>();
    world.runtime.DestroyNow(*children[1]);
    world.runtime.Destroy(*children[3]);
    world.runtime.DestroyNow(*children[5]);
    std::vector<std::string> names;
    for (Transform* child : parent.transform.Children()) names.push_back(child->Object().name);
    // child3 is still listed because its destruction waits for the end of the frame; child1 and
    // child5 left their parent at once.
    EXPECT_EQ(names, (std::vector<std::string>{"child0", "child2", "child3", "child4"}));
    EXPECT_EQ(parent.GetComponentInChildren<Waiter>(), nullptr);

    // A destroyed object takes no children, nor can it be hung below another.
    SceneObject& orphan = world.Create("orphan");
    // The destroyed child may still be passed here, since its memory is kept until the frame ends.
    // The call is refused and the orphan stays without a parent.
    orphan.transform.SetParent(&children[1]->transform);
    EXPECT_EQ(orphan.transform.Parent(), nullptr);

    world.Step();
    names.clear();
    for (const auto& object : world.runtime.Objects()) names.push_back(object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"parent", "child0", "child2", "child4", "orphan"}));
    // child0, child2 and child4 remain.
    EXPECT_EQ(parent.transform.Children().size(), 3u);
    // A new child goes after the ones left.
    world.Create("late").transform.SetParent(&parent.transform);
    EXPECT_EQ(parent.transform.Children().back()->Object().name, "late");
}

// The end-of-frame purge finds the dead among the living in one pass; any pattern of
// them leaves exactly the others, in scene order, and every one findable.
TEST(Destroy, AnyPatternOfDeadLeavesTheRestInSceneOrder) {
    // A pattern is a plain function of index and count, so the lambdas in the table must not
    // capture anything.
    struct Case {
        const char* what;
        bool (*dies)(int index, int count);
    };
    const Case cases[] = {
        {"none", [](int, int) { return false; }},
        {"all", [](int, int) { return true; }},
        {"first", [](int i, int) { return i == 0; }},
        {"last", [](int i, int n) { return i == n - 1; }},
        {"every third", [](int i, int) { return i % 3 == 0; }},
        {"a run in the middle", [](int i, int n) { return i > n / 3 && i < 2 * n / 3; }},
        {"far apart", [](int i, int) { return i == 5 || i == 180 || i == 181 || i == 290; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        const int count = 300;
        std::vector<SceneObject*> made;
        for (int i = 0; i < count; ++i) made.push_back(&world.Create("o" + std::to_string(i)));
        world.Step();
        std::vector<std::string> expected;
        // Destroyed in reverse, some at once, so the purge cannot lean on the order it is told.
        for (int i = count - 1; i >= 0; --i) {
            if (!c.dies(i, count)) continue;
            // Odd objects go at once and even ones at the end of the frame, so one purge meets
            // both kinds of dead. With 300 objects, the run in the middle covers indices 101 to
            // 199.
            if (i % 2) world.runtime.DestroyNow(*made[static_cast<size_t>(i)]);
            else world.runtime.Destroy(*made[static_cast<size_t>(i)]);
        }
        for (int i = 0; i < count; ++i)
            if (!c.dies(i, count)) expected.push_back("o" + std::to_string(i));
        world.Step();
        world.Step();
        std::vector<std::string> names;
        for (const auto& object : world.runtime.Objects()) names.push_back(object->name);
        EXPECT_EQ(names, expected);
        // The search by name must agree with the object list after the purge, not just the list
        // itself.
        for (const std::string& name : expected) EXPECT_NE(world.runtime.Find(name), nullptr) << name;
        // The scene goes on: later objects join after the survivors.
        world.Create("late");
        world.Step();
        EXPECT_EQ(world.runtime.Objects().back()->name, "late");
    }
}

// Notes, as it goes, how many components its object still lists.
class Leaver final : public Behaviour {
    TQ_CLASS(Leaver, Behaviour)
public:
    // Asks its object for the list while being destroyed. The object must therefore outlive its
    // components, and each component must be off the list before its destructor runs.
    ~Leaver() override {
        if (left) left->push_back(static_cast<int>(Object().Components().size()));
    }
    std::vector<int>* left = nullptr;
};
void Leaver::Describe(ClassBuilder<Leaver>&) {}

TEST(Components, KeepTheirOrderAsTheListGrowsAndLeaveLastFirst) {
    // Declared outside the block because the components write to it when the world is destroyed at
    // the block's end.
    std::vector<int> left;
    {
        TestWorld world;
        SceneObject& object = world.Create("many");
        std::vector<Leaver*> added;
        for (int i = 0; i < 9; ++i) {
            added.push_back(object.AddComponent<Leaver>());
            added.back()->left = &left;
            // A frame passes between additions, so the list grows while its earlier components are
            // already in use.
            world.Step();
        }
        EXPECT_EQ(object.GetComponents<Leaver>(), added);
        EXPECT_EQ(object.Components().size(), 9u);
        EXPECT_EQ(object.Components()[3].get(), added[3]);
        EXPECT_EQ(object.GetComponent<Leaver>(), added.front());
        // An object without components has an empty list that can still be asked for.
        EXPECT_TRUE(world.Create("none").Components().empty());
    }
    // Each one sees only those before it while it goes.
    EXPECT_EQ(left, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(Find, TheTagIndexFollowsTagsActivityAndDestroysInSceneOrder) {
    TestWorld world;
    SceneObject& a = world.Create("a");
    SceneObject& b = world.Create("b", "Player");
    SceneObject& c = world.Create("c", "Player");
    EXPECT_EQ(world.runtime.FindWithTag("Player"), &b);
    a.tag = "Player"; // an earlier object takes the tag: it comes first
    EXPECT_EQ(world.runtime.FindWithTag("Player"), &a);
    a.SetActive(false);
    // Hiding the first holder passes the search on to the next in scene order, and showing it
    // again below takes the place back.
    EXPECT_EQ(world.runtime.FindWithTag("Player"), &b);
    b.tag = "Enemy";
    EXPECT_EQ(world.runtime.FindWithTag("Player"), &c);
    EXPECT_EQ(world.runtime.FindWithTag("Enemy"), &b);
    a.SetActive(true);
    EXPECT_EQ(world.runtime.FindWithTag("Player"), &a);
    world.runtime.DestroyNow(a);
    EXPECT_EQ(world.runtime.FindWithTag("Player"), &c);
    c.tag = "Untagged";
    EXPECT_EQ(world.runtime.FindWithTag("Player"), nullptr);
    // The default tag can be searched for like any other. By now a is destroyed and b is an Enemy,
    // so c is the first one.
    EXPECT_EQ(world.runtime.FindWithTag("Untagged"), &c);

    // Objects loaded from a scene, and a child kept inactive by its parent.
    auto loaded = world.Load(R"({ "objects": [
        { "id": "off", "active": false },
        { "id": "kid", "tag": "Player", "parent": "off" },
        { "id": "on", "tag": "Player" } ] })");
    ASSERT_EQ(loaded.size(), 3u);
    // "kid" has the tag and comes earlier, but its parent is inactive and so it is too.
    EXPECT_EQ(world.runtime.FindWithTag("Player"), loaded[2]);
    loaded[0]->SetActive(true);
    // Activating the parent is enough to make the child findable; the child itself was not
    // changed.
    EXPECT_EQ(world.runtime.FindWithTag("Player"), loaded[1]);
}

TEST_F(RuntimeTest, AHugeTimeScaleCapsPhysicsSoTheFrameEnds) {
    world.Create("probe").AddComponent<Probe>();
    // Returns the physics steps noted since the last call and empties the notes, so the bare call
    // below throws away those of the first frame.
    auto steps = [&] {
        auto count = std::count(notes.begin(), notes.end(), "fixed");
        notes.clear();
        return count;
    };
    world.Step();
    steps();
    // Each 0.02 s frame now asks for two million seconds of game time.
    world.runtime.SetTimeScale(1e8f);
    // A third of a second holds 16.7 steps of 0.02 s, so a frame that starts with a remainder may
    // reach 17.
    world.Step(3);
    // A third of a second of physics per frame, at most, however large the scale.
    EXPECT_LE(steps(), 3 * 17);
    EXPECT_GT(world.runtime.Time().time, 1e6) << "the game clock still follows the scale";
    // Three capped frames give a single line, not one each.
    EXPECT_EQ(world.LogLines().size(), 1u) << world.LogText();
    EXPECT_TRUE(world.Logged("advances at most 0.333333 s per frame"));
    world.runtime.SetTimeScale(1);
    world.Step();
    // Back at normal speed there is one step again: the time cut off by the cap is dropped, not
    // caught up later.
    EXPECT_EQ(steps(), 1);
}

TEST(Find, FirstActiveObjectByTagAndBehavioursByClass) {
    TestWorld world;
    SceneObject& hidden = world.Create("hidden", "Player");
    hidden.SetActive(false);
    SceneObject& first = world.Create("first", "Player");
    world.Create("second", "Player");
    EXPECT_EQ(world.runtime.FindWithTag("Player"), &first);
    EXPECT_EQ(world.runtime.FindWithTag("Nobody"), nullptr);

    // Sits on the inactive object, which comes first in the scene, so a search that ignored
    // activity would return this one.
    hidden.AddComponent<Waiter>();
    auto* visible = world.Create("v").AddComponent<Waiter>();
    EXPECT_EQ(world.runtime.FindObjectOfType<Waiter>(), visible);
    EXPECT_EQ(world.runtime.FindObjectsOfType<Waiter>().size(), 1u);
}

TEST_F(RuntimeTest, MessagesReachEveryBehaviourThatHasTheOperation) {
    SceneObject& o = world.Create("target");
    auto& a = *o.AddComponent<Probe>();
    auto& b = *o.AddComponent<Probe>();
    o.AddComponent<Waiter>();
    EXPECT_TRUE(world.runtime.SendObjectMessage(o, "Ping", MessageMode::ReceiverRequired));
    EXPECT_TRUE(world.runtime.SendObjectMessage(o, "Secret", MessageMode::ReceiverRequired)) << "private ones too";
    // Two messages, one of them to the private operation, reached both Probes. The Waiter on the
    // same object has neither operation, and that is not logged.
    EXPECT_EQ(a.pings, 2);
    EXPECT_EQ(b.pings, 2);
    EXPECT_TRUE(world.LogLines().empty());
}

TEST_F(RuntimeTest, MessageWithoutReceiverIsLoggedOnlyWhenOneIsRequired) {
    SceneObject& o = world.Create("lonely");
    o.AddComponent<Waiter>();
    EXPECT_FALSE(world.runtime.SendObjectMessage(o, "Ping", MessageMode::NoReceiverRequired));
    EXPECT_TRUE(world.LogLines().empty());
    // The result is false in both modes; requiring a receiver just adds the line to the log.
    EXPECT_FALSE(world.runtime.SendObjectMessage(o, "Ping", MessageMode::ReceiverRequired));
    EXPECT_EQ(world.LogLines(), std::vector<std::string>{"SendMessage Ping has no receiver on object 'lonely'"});

    // Inactive objects receive nothing.
    auto& p = *o.AddComponent<Probe>();
    o.SetActive(false);
    // This Probe has the operation, so it is the object's inactivity alone that makes the message
    // fail.
    EXPECT_FALSE(world.runtime.SendObjectMessage(o, "Ping", MessageMode::NoReceiverRequired));
    EXPECT_EQ(p.pings, 0);
}

TEST(Messages, ARoutineOperationIsStartedByAMessage) {
    TestWorld world;
    auto& w = *world.Create("o").AddComponent<Waiter>();
    // Tick returns a routine, and the message starts it as StartRoutine would: it has run to its
    // first wait by the time the call returns.
    EXPECT_TRUE(world.runtime.SendObjectMessage(w.Object(), "Tick", MessageMode::ReceiverRequired));
    EXPECT_EQ(w.steps, std::vector<std::string>{"tick"});
    world.Step();
    EXPECT_EQ(w.steps, (std::vector<std::string>{"tick", "tock"}));
}

TEST(Scenes, LoadTakesEffectAfterTheCurrentFrame) {
    TestWorld world;
    SceneObject& old = world.Create("old");
    Link<SceneObject> oldLink(&old);
    world.runtime.LoadScene("EventDemo");
    // The request is just remembered: until the frame is over, the old object and the old scene
    // name stay as they were.
    EXPECT_TRUE(oldLink);
    EXPECT_EQ(world.runtime.SceneName(), "");
    world.Step();
    EXPECT_FALSE(oldLink);
    EXPECT_EQ(world.runtime.SceneName(), "EventDemo");
    // An object that came with the new scene, which shows that its content was loaded and not just
    // its name taken over.
    EXPECT_NE(world.runtime.Find("Counter"), nullptr);
}

TEST(Scenes, AMissingSceneKeepsTheCurrentOne) {
    TestWorld world;
    SceneObject& old = world.Create("old");
    Link<SceneObject> oldLink(&old);
    world.runtime.LoadScene("NoSuchScene");
    world.Step();
    // The old objects survive because the new scene could not be loaded, so a wrong name does not
    // leave an empty world.
    EXPECT_TRUE(oldLink);
    EXPECT_TRUE(world.Logged("scenes/NoSuchScene.json: no such scene file"));
    // A name that leads out of the content folder is refused, with a line of its own.
    world.runtime.LoadScene("../etc/passwd");
    world.Step();
    EXPECT_TRUE(world.Logged("must stay inside the content folder"));
}

TEST(Time, ClockFrameTimeAndScale) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    world.Step(3);
    world.runtime.SetTimeScale(0.5f);
    world.Step(2);
    const TimeState& t = world.runtime.Time();
    // Three frames at full speed and two at half: 3 * 0.1 + 2 * 0.05 = 0.4. The unscaled clock
    // counts 5 * 0.1 = 0.5.
    EXPECT_NEAR(t.time, 0.4, 1e-6);
    EXPECT_NEAR(t.unscaledTime, 0.5, 1e-6);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);
    EXPECT_EQ(t.frameCount, 5u);
    world.runtime.SetTimeScale(-3);
    EXPECT_EQ(world.runtime.Time().timeScale, 0.0f) << "a negative scale would run time backwards";
}

} // namespace
} // namespace tq
