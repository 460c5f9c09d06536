/*
 * Checks that anchors, pivots, sizes and canvas scaling put an element on the expected screen
 * rectangle. Each table case is turned into scene text, loaded at a chosen screen size, stepped
 * once and measured by its corners. The separate tests change a live world instead: they resize
 * the window, move the transform and test points against a rotated, scaled rectangle. Screen
 * coordinates start at the bottom left, with y growing upwards.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::kCanvas;

struct LayoutCase {
    const char* name;
    int screenWidth, screenHeight;
    // Pasted straight after the Canvas class name, so text that is not empty must begin with a
    // comma.
    const char* canvas; // extra Canvas fields
    const char* parent; // a RectLayout for a middle object, or "" for none
    // RectLayout fields without a leading comma. With a stretched anchor, sizeDelta is added to
    // the anchor span: -20 on 1280 gives a width of 1260, which is 10 in from each side.
    const char* element;
    Vec2 bottomLeft, topRight; // expected screen corners
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, ElementLandsOnItsScreenRectangle) {
    const LayoutCase& c = GetParam();
    TestWorld world;
    // Set before loading, so the first step lays out at the size of this case.
    world.runtime.screen = {c.screenWidth, c.screenHeight};
    std::string parent =
        *c.parent ? std::string(R"(, { "id": "mid", "parent": "canvas", "components": [ { "class": "RectLayout", )") +
                        c.parent + " } ] }"
                  : "";
    // The element hangs from the middle object when the case has one, otherwise directly from the
    // canvas. The id of the middle object must match the one in the parent text above.
    std::string scene = std::string(R"({ "objects": [ { "id": "canvas", "components": [ { "class": "Canvas" )") +
                        c.canvas + " } ] }" + parent + R"(, { "id": "e", "parent": ")" +
                        (*c.parent ? "mid" : "canvas") + R"(", "components": [ { "class": "RectLayout", )" + c.element +
                        " } ] } ] }";
    world.Load(scene);
    world.Step();
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    auto corners = world.Find("e")->GetComponent<RectLayout>()->ScreenCorners();
    // Corner 0 is the bottom left and corner 2 the top right; the tolerance absorbs rounding from
    // fractional canvas scales.
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3f);
    EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3f);
}

// Canvas units equal pixels at 1280 by 720. At 1920 by 1080 the scale is 1.5, so x 10 lands on 15.
// At 1024 by 768 the default takes the smaller ratio, 0.8, and a 100 square becomes 80, while
// matching height uses 768 / 720 and turns 90 into 96. In the nested case the parent's top is at
// 300, so the strip, 10 below it and 40 high, spans 250 to 290.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTable,
    ::testing::Values(
        LayoutCase{
            "corner",
            1280,
            720,
            "",
            "",
            R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50], "anchoredPosition": [10, 20])",
            {10, 20},
            {110, 70}},
        LayoutCase{
            "top_right",
            1280,
            720,
            "",
            "",
            R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 50], "anchoredPosition": [-10, -10])",
            {1170, 660},
            {1270, 710}},
        LayoutCase{"stretch",
                   1280,
                   720,
                   "",
                   "",
                   R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20])",
                   {10, 10},
                   {1270, 710}},
        LayoutCase{"centre", 1280, 720, "", "", R"("sizeDelta": [200, 100])", {540, 310}, {740, 410}},
        LayoutCase{
            "nested_top_strip",
            1280,
            720,
            "",
            R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 200], "anchoredPosition": [100, 100])",
            R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 40], "anchoredPosition": [0, -10])",
            {100, 250},
            {500, 290}},
        LayoutCase{
            "scaled_up",
            1920,
            1080,
            "",
            "",
            R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50], "anchoredPosition": [10, 20])",
            {15, 30},
            {165, 105}},
        LayoutCase{"expand_on_4_3",
                   1024,
                   768,
                   "",
                   "",
                   R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100])",
                   {944, 688},
                   {1024, 768}},
        LayoutCase{"match_height_on_4_3",
                   1024,
                   768,
                   R"(, "scaleMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1)",
                   "",
                   R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [90, 90])",
                   {0, 0},
                   {96, 96}}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

TEST(Layout, AnchoringFollowsTheWindowAndMovesFollowTheTransform) {
    TestWorld world;
    world.Load(std::string(R"({ "objects": [ )") + kCanvas + R"(,
        { "id": "e", "parent": "canvas", "components": [ { "class": "RectLayout", "anchorMin": [1, 0.5],
          "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [100, 100], "anchoredPosition": [-10, 0] } ] } ] })");
    world.Step();
    RectLayout& rect = *world.Find("e")->GetComponent<RectLayout>();
    EXPECT_FLOAT_EQ(rect.ScreenCorners()[2].x, 1270);

    // A wider window: the element stays 10 pixels from the right edge.
    world.runtime.screen = {1600, 720};
    world.Step();
    EXPECT_FLOAT_EQ(rect.ScreenCorners()[2].x, 1590);

    // Placing the transform in screen pixels moves the anchored position with it.
    world.Find("e")->transform.SetPosition({1000, 300, 0});
    // The anchor is the middle of the right edge, (1600, 360), so the offset becomes (-600, -60).
    // It is read before any step, so it must already follow the transform.
    EXPECT_EQ(rect.AnchoredPosition(), Vec2(1000 - 1600, 300 - 360));
    world.Step();
    // A layout pass must keep the new placement rather than restore the old anchored offset.
    EXPECT_EQ(world.Find("e")->transform.Position(), Vec3(1000, 300, 0));
    rect.SetAnchoredPosition({-10, 0});
    // Again no step in between: the corners must reflect the new offset at once.
    EXPECT_FLOAT_EQ(rect.ScreenCorners()[2].x, 1590);
}

TEST(Layout, ScreenRectangleTestFollowsRotationAndScale) {
    TestWorld world;
    // Scaling applies along the bar's own x axis before the turn, so on screen it covers x 630 to
    // 650 and y 260 to 460.
    world.Load(std::string(R"({ "objects": [ )") + kCanvas + R"(,
        { "id": "bar", "parent": "canvas", "rotation": [0, 0, 90], "scale": [2, 1, 1],
          "components": [ { "class": "RectLayout", "sizeDelta": [100, 20] } ] } ] })");
    world.Step();
    const RectLayout& bar = *world.Find("bar")->GetComponent<RectLayout>();
    // 200 by 20 on screen, turned upright about the centre (640, 360).
    EXPECT_TRUE(RectangleContainsScreenPoint(bar, {640, 455}));
    EXPECT_TRUE(RectangleContainsScreenPoint(bar, {649, 265}));
    // This point would be inside the unrotated bar, which would span x 540 to 740, so it fails if
    // rotation is ignored.
    EXPECT_FALSE(RectangleContainsScreenPoint(bar, {700, 360}));
    EXPECT_FALSE(RectangleContainsScreenPoint(bar, {640, 470}));
}

} // namespace
} // namespace tq
