/*
 * Checks that fields and operations registered through Describe can be listed, set from scene JSON
 * and invoked by name. Lamp and DeskLamp form a small inheritance chain under Behaviour, and the
 * enable callbacks append to the shared eventsSeen list so a test can assert both their order and
 * their absence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/class_builder.h"
#include "support/test_world.h"

namespace tq {
namespace {

std::vector<std::string> eventsSeen;

class Lamp : public Behaviour {
    TQ_CLASS(Lamp, Behaviour)
public:
    int brightness = 3;
    void OnEnable() override { eventsSeen.push_back("on"); }
    void OnDisable() override { eventsSeen.push_back("off"); }
    void Dim(int by) { brightness -= by; }
};

class DeskLamp final : public Lamp {
    TQ_CLASS(DeskLamp, Lamp)
public:
    float height = 0.5f;
};

void Lamp::Describe(ClassBuilder<Lamp>& c) {
    TQ_FIELD(c, brightness);
    TQ_OPERATION(c, Dim);
}
void DeskLamp::Describe(ClassBuilder<DeskLamp>& c) { TQ_FIELD(c, height); }

TEST(Reflection, BaseTablesComeFirstAndKeysAreMemberNames) {
    const ClassInfo& info = ClassOf<DeskLamp>();
    std::vector<std::string> names;
    for (const auto& f : info.fields) names.push_back(f->name);
    // Neither class here registers "enabled"; it comes from Behaviour, so the order runs from the
    // root class down to DeskLamp.
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "brightness", "height"}));
    ASSERT_NE(info.FindOperation("Dim", ArgKind::Int), nullptr);
    EXPECT_EQ(ClassRegistry::Global().Find("DeskLamp"), &info);
}

TEST(Reflection, SceneFilesSetFieldsAndEnabledGoesThroughItsSetter) {
    // The list is global and outlives a test run, so stale entries must go before the load is
    // checked for silence.
    eventsSeen.clear();
    TestWorld world;
    world.Load(R"({ "objects": [ { "id": "lamp", "components": [
        { "class": "DeskLamp", "brightness": 7, "height": 1.5, "enabled": false } ] } ] })");
    auto* lamp = world.Find("lamp")->GetComponent<DeskLamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->brightness, 7);
    EXPECT_FLOAT_EQ(lamp->height, 1.5f);
    EXPECT_FALSE(lamp->Enabled());
    world.Step();
    EXPECT_TRUE(eventsSeen.empty()) << "loading sets the flag without calling back";
    lamp->SetEnabled(true);
    lamp->SetEnabled(true);
    lamp->SetEnabled(false);
    // The second SetEnabled(true) changes nothing and adds no entry, so three calls give two
    // events.
    EXPECT_EQ(eventsSeen, (std::vector<std::string>{"on", "off"}));
    // Dim is registered on Lamp but invoked on a DeskLamp, by name: 7 - 2 = 5.
    world.runtime.InvokeOperation(*lamp, "Dim", OperationArg{2});
    EXPECT_EQ(lamp->brightness, 5);
}

} // namespace
} // namespace tq
