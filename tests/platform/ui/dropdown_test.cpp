/*
 * Drives one three-option dropdown with taps at screen points and checks its list, value, caption
 * and change events. The scene is loaded from text and stepped once before the first tap. A probe
 * object records each change event as a string. The steps build on each other: the later checks
 * rely on the value 2 left by the first pick.
 */
#include <gtest/gtest.h>

#include "platform/ui/dropdown.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::UiProbe;

// Averages the bottom-left (0) and top-right (2) corners. The object must carry a RectLayout,
// since the result of the lookup is dereferenced unchecked.
Vec2 CentreOf(SceneObject& object) {
    auto c = object.GetComponent<RectLayout>()->ScreenCorners();
    return (c[0] + c[2]) * 0.5f;
}

TEST(DropdownFrames, OpensAListOfLargeRowsAndPicksOne) {
    TestWorld world;
    world.Load(R"({ "objects": [
      { "id": "probe", "components": [ { "class": "UiProbe" } ] },
      { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "kind", "parent": "canvas", "components": [
          { "class": "RectLayout", "anchoredPosition": [0, 200], "sizeDelta": [300, 64] }, { "class": "UiImage" },
          { "class": "Dropdown", "options": ["ผู้ปกครอง", "ครู", "อื่นๆ"], "captionText": "kind.caption",
            "onValueChanged": [ { "target": "probe", "operation": "Count" } ] } ] },
      { "id": "kind.caption", "parent": "kind", "components": [
          { "class": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1] }, { "class": "TextLabel" } ] } ] })");
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    world.Step();
    Dropdown& kind = *world.Find("kind")->GetComponent<Dropdown>();
    auto& calls = world.Find("probe")->GetComponent<UiProbe>()->calls;
    EXPECT_EQ(world.Find("kind.caption")->GetComponent<TextLabel>()->text, "ผู้ปกครอง");

    uitest::Tap(world, {640, 560});
    ASSERT_TRUE(kind.IsExpanded());
    SceneObject* row = world.Find("Item 2");
    ASSERT_NE(row, nullptr);
    auto corners = row->GetComponent<RectLayout>()->ScreenCorners();
    EXPECT_GE(corners[1].y - corners[0].y, 48);
    // The control is centred at y 560 and is 64 high, so its lower edge is at 528 and the row's
    // top must lie under that.
    EXPECT_LT(corners[1].y, 560 - 32); // below the control
    uitest::Tap(world, CentreOf(*row));
    EXPECT_FALSE(kind.IsExpanded());
    EXPECT_EQ(kind.value, 2);
    EXPECT_EQ(world.Find("kind.caption")->GetComponent<TextLabel>()->text, "อื่นๆ");
    EXPECT_EQ(calls, (std::vector<std::string>{"Count 2"}));

    // A press outside closes the list without a change; picking the same row changes nothing.
    uitest::Tap(world, {640, 560});
    uitest::Tap(world, {60, 700});
    EXPECT_FALSE(kind.IsExpanded());
    uitest::Tap(world, {640, 560});
    uitest::Tap(world, CentreOf(*world.Find("Item 2")));
    EXPECT_EQ(calls.size(), 1u);
    // IsExpanded is already false here, but the row objects are looked up only after one more
    // step.
    world.Step();
    EXPECT_EQ(world.Find("Item 2"), nullptr);

    // Hiding the control takes its open list away.
    uitest::Tap(world, {640, 560});
    ASSERT_TRUE(kind.IsExpanded());
    world.Find("kind")->SetActive(false);
    world.Step(2);
    EXPECT_EQ(world.Find("Dropdown Blocker"), nullptr);

    // Valid indexes run from 0 to 2, so 7 leaves the value at 2. Index 0 is accepted and reported
    // although the object is still inactive.
    kind.SetValue(7);
    EXPECT_EQ(kind.value, 2);
    kind.SetValue(0);
    EXPECT_EQ(calls.back(), "Count 0");
}

} // namespace
} // namespace tq
