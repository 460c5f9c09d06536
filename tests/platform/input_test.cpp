/*
 * Drives keyboard, touch and pointer state by hand and checks what a frame makes of it. The tests
 * set raw state, call BeginFrame with a frame length, and then read the getters, and that order
 * matters because edges and axis values are worked out per frame. The scripted source sits one
 * step earlier, with Feed pushing the events that are due into the same state before BeginFrame.
 */
#include <gtest/gtest.h>

#include "platform/input/input_state.h"
#include "platform/input/scripted_input.h"

namespace tq {
namespace {

TEST(Input, KeyEdgesLastOneFrame) {
    InputState input;
    input.SetKey("space", true);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetKeyDown("space"));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    input.BeginFrame(0.02f);
    EXPECT_FALSE(input.GetKeyDown("space"));
    EXPECT_TRUE(input.GetKey("space"));
    input.SetKey("space", false);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetKeyUp("space"));
    EXPECT_FALSE(input.GetButton("Jump"));
}

TEST(Input, APressAndReleaseInsideOneFrameStillCounts) {
    InputState input;
    input.SetKey("return", true);
    // Both edges land before one BeginFrame, so that frame reports down, held and up together.
    input.SetKey("return", false);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetKeyDown("return"));
    EXPECT_TRUE(input.GetKey("return"));
    EXPECT_TRUE(input.GetKeyUp("return"));
}

TEST(Input, ATapIsThePrimaryButtonAndFire1) {
    InputState input;
    input.SetTouch({120, 80}, true);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetPrimaryButtonDown());
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_EQ(input.PointerPosition(), Vec2(120, 80));
}

TEST(Input, KeyAxesMoveTowardTheirValueAndPointerAxesFollowTheDelta) {
    InputState input;
    input.SetKey("right", true);
    input.BeginFrame(0.1f);
    // One 0.1 s frame moves the axis by 0.3, a rate of 3 per second, while the raw value jumps
    // straight to 1.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-6f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // Five more frames at that rate would reach 1.8, so the exact 1.0 below shows the axis
    // stopping at its limit.
    for (int i = 0; i < 5; ++i) input.BeginFrame(0.1f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    input.SetKey("right", false);
    input.SetKey("a", true);
    input.BeginFrame(0.1f);
    EXPECT_LT(input.GetAxis("Horizontal"), 0.0f) << "the opposite way snaps through zero";

    input.SetPointer({10, 0});
    input.BeginFrame(0.1f);
    EXPECT_NEAR(input.GetAxis("Mouse X"), 1.0f, 1e-6f);
    // The pointer has not moved since the last frame, so its delta falls back to zero.
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.GetAxis("No Such Axis"), 0.0f);
}

TEST(Input, ScriptedSourcePlaysEventsByTime) {
    InputState input;
    ScriptedInput script;
    script.TapKey(0.5, "return", 0.1);
    TimeState t;
    t.unscaledTime = 0.4;
    script.Feed(input, t);
    input.BeginFrame(0.02f);
    EXPECT_FALSE(input.GetKey("return"));
    t.unscaledTime = 0.5;
    script.Feed(input, t);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetKeyDown("return"));
    // The tap starts at 0.5 and lasts 0.1, so its release is due by 0.7.
    t.unscaledTime = 0.7;
    script.Feed(input, t);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetKeyUp("return"));
    EXPECT_TRUE(script.Finished());
}

} // namespace
} // namespace tq
