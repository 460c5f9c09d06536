#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/render/scene_view.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/ui_system.h"
#include "window_harness.h"

namespace tq::testing {
namespace {

// The widget gallery drawn by the real renderer, as the child sees it.
class GalleryInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.Ready()) << harness.Error();
        runtime.screen = {harness.width, harness.height};
        ASSERT_TRUE(runtime.LoadSceneNow("Gallery"));
        Step(3);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.Step(1.0f / 60);
    }
    // A tap at window pixels (y down).
    void Tap(int x, int y) {
        runtime.input.SetTouch({x, harness.height - y}, true);
        Step();
        runtime.input.SetTouch({x, harness.height - y}, false);
        Step();
    }
    void Draw() {
        UiDrawList list;
        BuildUiDrawList(runtime, list);
        harness.Draw(SceneView{}, list);
    }

    WindowHarness harness{1280, 720};
    Runtime runtime{RuntimeConfig{TQ_CONTENT_DIR, 1, TQ_GENERATED_DIR}};
};

TEST_F(GalleryInWindow, TheCutOutShowsThePictureOnlyThroughItsHole) {
    Draw();
    Rgb hole = harness.At(740, 480);  // the star's middle: the apple below shows
    Rgb shade = harness.At(660, 400); // a corner of the dark overlay
    EXPECT_GT(hole.r, 150);
    EXPECT_LT(hole.g, 140);
    EXPECT_LT(shade.r, 90);
    EXPECT_LT(shade.g, 90);
    // The heart mask keeps the watermelon inside its shape: its corner shows the page.
    EXPECT_TRUE(Near(harness.At(463, 393), {237, 245, 255}, 14));
}

TEST_F(GalleryInWindow, TheDropdownListOpensOverThePageAndPicksARow) {
    Tap(320, 510);
    Draw();
    // No room below: the list stands above the control, the chosen row highlighted.
    EXPECT_TRUE(Near(harness.At(405, 290), {199, 224, 255}, 10));
    Tap(320, 373);
    auto* kind = runtime.Find("kind")->GetComponent<Dropdown>();
    EXPECT_EQ(kind->value, 1);
    EXPECT_FALSE(kind->IsExpanded());
    Step();
    Draw();
    EXPECT_TRUE(Near(harness.At(405, 290), {255, 255, 255}, 10)); // the paragraph panel again
}

TEST_F(GalleryInWindow, AFocusedFieldShowsItsThaiTextAndCaret) {
    Tap(220, 425);
    runtime.input.AddTypedText("มานี");
    Step();
    Draw();
    // The placeholder is gone and the caret stands after the text.
    bool caret = false;
    for (int x = 60; x < 400 && !caret; ++x) {
        Rgb top = harness.At(x, 410), bottom = harness.At(x, 440);
        caret = top.r < 60 && bottom.r < 60 && harness.At(x + 6, 410).r > 200 && harness.At(x + 6, 440).r > 200;
    }
    EXPECT_TRUE(caret);
    EXPECT_FALSE(Near(harness.At(60, 425), {140, 148, 166}, 20));
}

} // namespace
} // namespace tq::testing
