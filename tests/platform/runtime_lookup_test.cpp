// Finding objects by name and by class, and when waiting behaviours start, as objects
// are made, renamed, hidden, destroyed and given components over many frames.

#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Has no behaviour of its own; it serves as a base class, so that a search for it must also find a
// Round.
class Shape : public Behaviour {
    TQ_CLASS(Shape, Behaviour)
};
void Shape::Describe(ClassBuilder<Shape>&) {}

class Round final : public Shape {
    TQ_CLASS(Round, Shape)
};
void Round::Describe(ClassBuilder<Round>&) {}

// Keeps the frame number of each Start rather than a flag, so a second start would show up as a
// second entry.
class Counter final : public Behaviour {
    TQ_CLASS(Counter, Behaviour)
public:
    void Awake() override {
        if (disableOnAwake) SetEnabled(false);
    }
    void Start() override { startedInFrame.push_back(Time().frameCount); }
    void Update() override { ++updates; }
    // Static because Awake runs inside AddComponent, before the caller has a pointer to set
    // anything on. All Counters share it, so a test that sets it must put it back.
    static inline bool disableOnAwake = false;
    std::vector<uint64_t> startedInFrame;
    int updates = 0;
};
void Counter::Describe(ClassBuilder<Counter>&) {}

TEST(RuntimeLookup, FindGivesTheFirstActiveObjectOfThatNameAsNamesAndActivityChange) {
    TestWorld world;
    SceneObject& a = world.Create("door");
    SceneObject& b = world.Create("door");
    SceneObject& c = world.Create("gate");
    world.Step();
    EXPECT_EQ(world.runtime.Find("door"), &a);
    // From here to the Destroy there is no Step: each search must already see the change of
    // activity or name made just before it.
    a.SetActive(false);
    EXPECT_EQ(world.runtime.Find("door"), &b);
    c.name = "door"; // renamed after the first search
    b.name = "hinge";
    EXPECT_EQ(world.runtime.Find("door"), &c);
    EXPECT_EQ(world.runtime.Find("hinge"), &b);
    EXPECT_EQ(world.runtime.Find("gate"), nullptr);
    a.SetActive(true);
    // Scene order decides, not the order of activation or renaming, so the oldest object is first
    // again.
    EXPECT_EQ(world.runtime.Find("door"), &a);
    world.runtime.Destroy(a);
    world.Step();
    EXPECT_EQ(world.runtime.Find("door"), &c);
    world.runtime.DestroyNow(c); // gone at once, though freed at the end of the frame
    EXPECT_EQ(world.runtime.Find("door"), nullptr);
    SceneObject& d = world.Create("door");
    EXPECT_EQ(world.runtime.Find("door"), &d);
    world.Step();
    // Asked again after the frame in which c is freed: removing the old "door" must not take the
    // new one of the same name with it.
    EXPECT_EQ(world.runtime.Find("door"), &d);
}

// Objects of one name or tag share its text; each still reads and changes its own.
TEST(RuntimeLookup, ObjectsSharingANameOrTagKeepTheirOwnWhenOneChangesOrGoes) {
    TestWorld world;
    SceneObject& a = world.Create("twin", "Enemy");
    SceneObject& b = world.Create("twin", "Enemy");
    world.Step();
    b.name = "single";
    b.tag = "Friend";
    EXPECT_EQ(a.name, "twin");
    EXPECT_EQ(a.tag, "Enemy");
    EXPECT_EQ(b.name, "single");
    EXPECT_EQ(world.runtime.FindWithTag("Enemy"), &a);
    world.runtime.DestroyNow(a);
    world.Step(); // its name's last holder is freed
    // The name is used anew after its earlier holders are gone or renamed, so it must not lead
    // back to freed text.
    SceneObject& c = world.Create("twin");
    EXPECT_EQ(c.name, "twin");
    EXPECT_EQ(c.tag, "Untagged");
    EXPECT_EQ(world.runtime.Find("twin"), &c);
    EXPECT_EQ(world.runtime.FindWithTag("Enemy"), nullptr);
    c.name = b.name;
    // Both are called "single" now, and b comes first in the scene.
    EXPECT_EQ(world.runtime.Find("single"), &b);
    EXPECT_EQ(c.name, "single");
}

TEST(RuntimeLookup, FindObjectOfTypeFollowsSubclassesAndComponentsAddedLater) {
    TestWorld world;
    SceneObject& first = world.Create("first");
    SceneObject& second = world.Create("second");
    Round* round = second.AddComponent<Round>();
    world.Step();
    EXPECT_EQ(world.runtime.FindObjectOfType<Shape>(), round);
    EXPECT_EQ(world.runtime.FindObjectOfType<Round>(), round);
    EXPECT_EQ(world.runtime.FindObjectOfType<Counter>(), nullptr);
    // A component added to an object earlier in the scene makes that object the first.
    Shape* plain = first.AddComponent<Shape>();
    Round* later = first.AddComponent<Round>();
    // Within one object the components count in the order they were added: plain is the first
    // Shape, while the first Round is the one after it.
    EXPECT_EQ(world.runtime.FindObjectOfType<Shape>(), plain);
    EXPECT_EQ(world.runtime.FindObjectOfType<Round>(), later);
    first.SetActive(false);
    EXPECT_EQ(world.runtime.FindObjectOfType<Round>(), round);
    world.runtime.Destroy(second);
    world.Step();
    // One object is inactive and the other destroyed, so no Shape is left to find.
    EXPECT_EQ(world.runtime.FindObjectOfType<Shape>(), nullptr);
    first.SetActive(true);
    EXPECT_EQ(world.runtime.FindObjectOfType<Shape>(), plain);
    // Both are on the first object; the Round counts as a Shape too.
    EXPECT_EQ(world.runtime.FindObjectsOfType<Shape>().size(), 2u);
}

TEST(RuntimeLookup, AWaitingBehaviourStartsOnceInTheFrameItIsEnabledOrItsObjectShown) {
    TestWorld world;
    Counter::disableOnAwake = true;
    Counter* disabledInAwake = world.Create("a").AddComponent<Counter>();
    Counter::disableOnAwake = false;
    Counter* disabled = world.Create("b").AddComponent<Counter>();
    disabled->SetEnabled(false);
    SceneObject& hidden = world.Create("c");
    Counter* onHidden = hidden.AddComponent<Counter>();
    // Hidden after the component was added, so this one has been awoken but is still waiting for
    // its Start.
    hidden.SetActive(false);
    world.Step(5);
    for (Counter* c : {disabledInAwake, disabled, onHidden}) EXPECT_TRUE(c->startedInFrame.empty());

    disabled->SetEnabled(true);
    disabled->SetEnabled(false); // enabled and disabled again before the frame: no start
    hidden.SetActive(true);
    world.Step();
    EXPECT_TRUE(disabled->startedInFrame.empty());
    // Five frames have passed, so the object shown before this step starts its behaviour in frame
    // 6.
    EXPECT_EQ(onHidden->startedInFrame, (std::vector<uint64_t>{6}));
    EXPECT_EQ(onHidden->updates, 1) << "Start comes before the first Update of that frame";

    disabledInAwake->SetEnabled(true);
    disabled->SetEnabled(true);
    world.Step();
    // All three have started by now. Hiding and showing, or disabling and enabling, must not bring
    // a second Start, so the lists below still hold one frame each.
    hidden.SetActive(false);
    hidden.SetActive(true);
    disabled->SetEnabled(false);
    disabled->SetEnabled(true);
    world.Step(3);
    EXPECT_EQ(disabledInAwake->startedInFrame, (std::vector<uint64_t>{7}));
    EXPECT_EQ(disabled->startedInFrame, (std::vector<uint64_t>{7}));
    EXPECT_EQ(onHidden->startedInFrame, (std::vector<uint64_t>{6}));
}

} // namespace
} // namespace tq
