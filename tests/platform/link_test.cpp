/*
 * Checks how links between scene objects and components behave as their targets are destroyed,
 * their runtime goes away or their owner is copied from a template. Links are set in code or by
 * template text, frames are stepped so that deferred destruction takes place, and the same links
 * are read again. The last test also covers text and asset fields, which must belong to each copy
 * separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "events/event_setting.h"
#include "platform/core/class_builder.h"
#include "support/test_world.h"

namespace tq {
namespace {

// A behaviour that holds links to other objects and components, as game code does.
class LinkKeeper final : public Behaviour {
    TQ_CLASS(LinkKeeper, Behaviour)
public:
    Link<SceneObject> object;
    Link<Component> component;
    Link<Behaviour> behaviour;
    std::vector<Link<LinkKeeper>> copies;
};
// Only object is registered as a field; the tests fill the other links directly in code.
void LinkKeeper::Describe(ClassBuilder<LinkKeeper>& c) { TQ_FIELD(c, object); }

TEST(Links, ReadTheirTargetThroughEveryBaseAndGoUnsetWithIt) {
    TestWorld world;
    SceneObject& target = world.Create("target");
    auto* mark = target.AddComponent<LinkKeeper>();
    auto* keeper = world.Create("keeper").AddComponent<LinkKeeper>();
    keeper->object = Link<SceneObject>(&target);
    Link<LinkKeeper> direct(mark);
    keeper->component = direct;
    keeper->behaviour = direct;
    keeper->copies = {direct, direct};
    // Moving the last copy out and then popping its emptied slot leaves several links on one
    // target, so dropping one must not disturb the others.
    Link<LinkKeeper> moved = std::move(keeper->copies.back());
    keeper->copies.pop_back();

    world.Step(3);
    EXPECT_EQ(keeper->object.Get(), &target);
    // The links were assigned from a Link<LinkKeeper>, so the pointer each one returns must equal
    // the ordinary upcast of mark.
    EXPECT_EQ(keeper->component.Get(), static_cast<Component*>(mark));
    EXPECT_EQ(keeper->behaviour.Get(), static_cast<Behaviour*>(mark));
    EXPECT_EQ(moved.Get(), mark);
    EXPECT_TRUE(keeper->copies.front() == mark);

    // Destroy only marks the target here, so the link still reads as set until a later step
    // removes the object.
    world.runtime.Destroy(target);
    EXPECT_TRUE(keeper->object) << "still there until the end of the frame";
    // The links outlive the object's memory, freed at the end of the frame.
    world.Step(3);
    EXPECT_FALSE(keeper->object);
    EXPECT_FALSE(keeper->component);
    EXPECT_FALSE(keeper->behaviour);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(keeper->copies.front());
    EXPECT_TRUE(keeper->object == nullptr);

    // A link set again reads its new target; one reset reads unset.
    SceneObject& next = world.Create("next");
    keeper->object = Link<SceneObject>(&next);
    keeper->component = Link<Component>(keeper);
    world.Step();
    EXPECT_EQ(keeper->object.Get(), &next);
    EXPECT_EQ(keeper->component.Get(), keeper);
    keeper->component.Reset();
    EXPECT_FALSE(keeper->component);
    // After Reset the link gives up its anchor as well as its target, unlike a link whose target
    // merely died.
    EXPECT_EQ(keeper->component.AnchorPtr(), nullptr);
}

TEST(Links, AStaticLinkOutlivesTheSceneItPointedInto) {
    // Being static, this link lives on after the inner block destroys the world and its runtime.
    static Link<SceneObject> kept;
    {
        TestWorld world;
        kept = Link<SceneObject>(&world.Create("gone"));
        world.Step();
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(kept) << "the runtime is gone with its objects";
    // Reset runs with no runtime left, so it must work without one.
    kept.Reset();
}

// Texts and assets of a step stay its own when the step is copied from a template,
// and unset ones read as empty.
TEST(Links, StepSlotsAreCopiedFromTemplatesAndReadEmptyWhenUnset) {
    TestWorld world;
    // The target names the id "root", which is local to the template, so each instance has to
    // resolve it to its own root object.
    auto made = world.runtime.TemplateFromText("Talk", R"({ "objects": [
        { "id": "root", "components": [
          { "class": "EventSetting", "message": "สวัสดี", "msgString": "Open", "target": "root" } ] } ] })");
    ASSERT_NE(made, nullptr);
    SceneObject* first = world.runtime.Instantiate(*made, Vec3(0), Quat(1, 0, 0, 0));
    SceneObject* second = world.runtime.Instantiate(*made, Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(first && second);
    world.Step(2);
    auto* a = first->GetComponent<EventSetting>();
    auto* b = second->GetComponent<EventSetting>();
    EXPECT_EQ(a->message, "สวัสดี");
    EXPECT_EQ(a->target.Get(), first) << "a link inside the template points into the copy";
    EXPECT_EQ(b->target.Get(), second);
    // Changing the first copy's texts must leave the second copy's untouched, which the checks on
    // b confirm.
    a->message = "";
    a->msgString = "Close";
    EXPECT_TRUE(a->message.empty());
    EXPECT_EQ(b->message, "สวัสดี");
    EXPECT_EQ(b->msgString, "Open");
    EXPECT_TRUE(a->stringVar.empty());
    EXPECT_FALSE(a->audiClip);
    EXPECT_EQ(a->audiClip.get(), nullptr);
    // An unset asset is written as a default-constructed Json rather than as an empty text.
    EXPECT_EQ(WriteField(a->audiClip), Json());
    EXPECT_EQ(WriteField(b->message), Json("สวัสดี"));
}

} // namespace
} // namespace tq
