/*
 * Runs the chain steps that change how the scene looks and checks the values they leave on images,
 * layouts, the camera, the light and the render settings. Small builders such as Fade, Slide and
 * ShakeFor fill in an EventSetting, and MakeChain wraps it so that a test starts it with
 * ActivateEvent. The timed effects live in components that go on working over later frames, so
 * those tests step the world and count frames of 0.1 s. The ambient and light steps take effect
 * within the call and need no frame afterwards.
 */
#include <gtest/gtest.h>

#include "events/fade_image.h"
#include "events/move_image.h"
#include "events/shake_screen.h"
#include "platform/engine/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "support/chain_builder.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// The start colour is part of the step, so a fade begins from it whatever colour the image has at
// the time.
StepSetup Fade(UiImage* image, Color from, Color to, float seconds) {
    return [=](EventSetting& s) {
        s.type = ParametersType::FadeImage;
        s.imageVar = Link<UiImage>(image);
        s.colorVar = from;
        s.colorVar2 = to;
        s.floatVar3 = seconds;
    };
}

TEST(FadeImageStep, FadesOnScaledTimeAndStopsExactlyOnTheEndColour) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& curtain = world.Create("curtain");
    auto* image = curtain.AddComponent<UiImage>();
    Chain chain = MakeChain(world, "c", SC::None, {Fade(image, {1, 1, 1, 1}, {0, 0, 0, 1}, 2)});
    world.Step();
    chain.activator->ActivateEvent();
    auto* fade = curtain.GetComponent<FadeImage>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(image->color, (Color{1, 1, 1, 1}));
    // Eleven frames make one second of fading, because the first adds no progress: ten frames of
    // 0.1 s out of 2 s take red from 1 to 0.5.
    world.Step(11);
    EXPECT_NEAR(image->color.r, 0.5f, 1e-4f) << "halfway after one second";
    EXPECT_EQ(image->color.a, 1);
    world.runtime.SetTimeScale(0);
    // One frame passes under the new time scale before the sample is taken, so the four compared
    // frames are paused from start to end.
    world.Step();
    float paused = image->color.r;
    world.Step(4);
    EXPECT_EQ(image->color.r, paused) << "a pause halts the fade";
    world.runtime.SetTimeScale(1);
    // Eight more frames bring the fade to about 1.8 s, still running; the two after that reach its
    // two seconds.
    world.Step(8);
    EXPECT_TRUE(fade->fading);
    world.Step(2);
    EXPECT_FALSE(fade->fading) << "stops on the first frame after two seconds";
    // Compared exactly, not within a tolerance: the end colour is set outright rather than left at
    // the last blended value.
    EXPECT_EQ(image->color, (Color{0, 0, 0, 1}));
}

TEST(FadeImageStep, ASecondFadeRestartsFromItsOwnColourAndZeroSecondsIsAtOnce) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& curtain = world.Create("curtain");
    auto* image = curtain.AddComponent<UiImage>();
    Chain first = MakeChain(world, "a", SC::None, {Fade(image, {1, 1, 1, 1}, {0, 0, 0, 1}, 2)});
    Chain second = MakeChain(world, "b", SC::None, {Fade(image, {0, 0, 0, 0}, {0, 0, 0, 1}, 0)});
    world.Step();
    first.activator->ActivateEvent();
    world.Step(5);
    // Starts while the first fade is about a fifth done. The image takes the new start colour
    // inside the call, with nothing blended in from the old fade.
    second.activator->ActivateEvent();
    EXPECT_EQ(image->color, (Color{0, 0, 0, 0}));
    world.Step();
    // Even with no duration the start colour lasts through one full frame.
    EXPECT_EQ(image->color, (Color{0, 0, 0, 0}));
    world.Step();
    EXPECT_EQ(image->color, (Color{0, 0, 0, 1})) << "no duration: the end colour in the second frame";
    EXPECT_FALSE(curtain.GetComponent<FadeImage>()->fading);
    // The second step reuses the component. Two of them on one image would both write its colour.
    EXPECT_EQ(curtain.GetComponents<FadeImage>().size(), 1u);
}

// The move and resize halves have their own switches. With move off, the target still gets filled
// in but the step halts a slide instead of starting one.
StepSetup Slide(UiImage* image, bool move, Vec3 to, bool resize = false, Vec2 size = {100, 100}) {
    return [=](EventSetting& s) {
        s.type = ParametersType::MoveImage;
        s.imageVar = Link<UiImage>(image);
        s.boolVar4 = move;
        s.vector3Var = to;
        s.floatVar4 = 50;
        s.boolVar2 = resize;
        s.vector2Var = size;
        s.floatVar5 = 100;
    };
}

TEST(MoveImageStep, SlidesInAStraightLineLandsExactlyAndCanBeStopped) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& canvas = world.Create("canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& card = world.Create("card", "Untagged");
    card.transform.SetParent(&canvas.transform, false);
    auto* layout = card.AddComponent<RectLayout>();
    auto* image = card.AddComponent<UiImage>();
    // Hidden beforehand, so the check after activation shows that the step made it visible.
    card.SetActive(false);
    Chain go = MakeChain(world, "go", SC::None, {Slide(image, true, {30, 40, 0}, true, {200, 100})});
    Chain halt = MakeChain(world, "halt", SC::None, {Slide(image, false, {0, 0, 0})});
    world.Step();
    go.activator->ActivateEvent();
    EXPECT_TRUE(card.ActiveSelf()) << "the step shows the element";
    // Two frames cover 10 units, and (3, 4) / 5 * 10 gives (6, 8).
    world.Step(2);
    // 50 units a second along (3, 4): 5 units a frame.
    EXPECT_NEAR(layout->AnchoredPosition().x, 6, 1e-4f);
    EXPECT_NEAR(layout->AnchoredPosition().y, 8, 1e-4f);
    // The way to (30, 40) is 50 units long, or 10 frames. Twelve have run by now, so an overshoot
    // would show in the exact comparison.
    world.Step(10);
    EXPECT_EQ(layout->AnchoredPosition(), Vec2(30, 40));
    EXPECT_EQ(layout->sizeDelta, Vec2(200, 100));
    world.Step(3);
    EXPECT_EQ(layout->AnchoredPosition(), Vec2(30, 40)) << "it stays at its destination";

    Chain back = MakeChain(world, "back", SC::None, {Slide(image, true, {30, -60, 0})});
    // From (30, 40) to (30, -60) is 100 units straight down, or 20 frames, so the halt after five
    // comes well before the end.
    back.activator->ActivateEvent();
    world.Step(5);
    halt.activator->ActivateEvent();
    Vec2 stoppedAt = layout->AnchoredPosition();
    world.Step(5);
    EXPECT_EQ(layout->AnchoredPosition(), stoppedAt) << "a step with the move switch off stops it where it is";
    // Five frames at 5 units each take y from 40 to 15.
    EXPECT_NEAR(stoppedAt.y, 40 - 5 * 5, 1e-3f);
}

StepSetup ShakeFor(float strength, float seconds) {
    return [=](EventSetting& s) {
        s.type = ParametersType::ScreenShake;
        s.floatVar = strength;
        s.floatVar2 = seconds;
    };
}

TEST(ScreenShakeStep, ShakesTheMainCameraForItsTimeIgnoresOverlapsAndPutsItBack) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& camera = world.Create("Main Camera", "MainCamera");
    camera.AddComponent<Camera>();
    // The rest position is away from the origin, so a shake that put the camera back to zero would
    // be caught.
    camera.transform.localPosition = {0, 2, -5};
    Chain strong = MakeChain(world, "strong", SC::None, {ShakeFor(1, 1)});
    Chain weak = MakeChain(world, "weak", SC::None, {ShakeFor(0.01f, 5)});
    world.Step();
    strong.activator->ActivateEvent();
    auto* shake = camera.GetComponent<ShakeScreen>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->onShaking);
    world.Step(3);
    // Comes 0.3 s into a one-second shake and asks for five seconds at a hundredth of the
    // strength, so taking over either value would show below.
    weak.activator->ActivateEvent();
    EXPECT_FLOAT_EQ(shake->Strength(), 1) << "a running shake is neither extended nor weakened";
    float maxOffset = 0;
    for (int i = 0; i < 5; ++i) {
        world.Step();
        maxOffset = std::max(maxOffset, std::abs(camera.transform.Position().y - 2));
        // The shake moves the camera along y alone.
        EXPECT_EQ(camera.transform.Position().x, 0);
        EXPECT_LE(std::abs(shake->shakeValue), 0.2f);
    }
    EXPECT_GT(maxOffset, 0) << "it moved";
    // The offset is measured from the rest height of 2. If a frame built on the previous frame's
    // offset, the sum could drift past the 0.2 that bounds a single value; the 1e-5 allows for
    // float rounding.
    EXPECT_LE(maxOffset, 0.2f + 1e-5f) << "the offsets do not add up";
    // Eleven frames have run in total, 1.1 s, which is past the first shake's second but far short
    // of the weak one's five.
    world.Step(3);
    EXPECT_FALSE(shake->onShaking) << "ended at its own time";
    EXPECT_EQ(camera.transform.Position(), Vec3(0, 2, -5)) << "the camera is back where it was";
}

TEST(ScreenShakeStep, ZeroStrengthStillBlocksAndAHiddenCameraStopsAtTheEnd) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& camera = world.Create("Main Camera", "MainCamera");
    camera.AddComponent<Camera>();
    Chain still = MakeChain(world, "still", SC::None, {ShakeFor(0, 1)});
    world.Step();
    still.activator->ActivateEvent();
    auto* shake = camera.GetComponent<ShakeScreen>();
    world.Step(3);
    EXPECT_EQ(camera.transform.Position(), Vec3(0));
    // Called on the component directly, without a chain, to show that the refusal is made in Shake
    // itself.
    shake->Shake(1, 1);
    EXPECT_FLOAT_EQ(shake->Strength(), 0) << "further shakes are ignored while it runs";
    world.Step(10);
    EXPECT_FALSE(shake->onShaking);

    shake->Shake(1, 0.5f);
    world.Step();
    camera.SetActive(false);
    // The camera is hidden for a full second, twice the length of the shake.
    world.Step(10);
    camera.SetActive(true);
    world.Step(2);
    EXPECT_FALSE(shake->onShaking) << "a shake ends on time even if its camera was hidden meanwhile";
    shake->Shake(0.5f, 1);
    EXPECT_FLOAT_EQ(shake->Strength(), 0.5f) << "and the next shake starts";
}

TEST(ScreenShakeStep, HidingTheCameraMidShakeEndsItAtRestAndANewShakeWorks) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& camera = world.Create("Main Camera", "MainCamera");
    camera.AddComponent<Camera>();
    camera.transform.localPosition = {0, 2, -5};
    Chain longShake = MakeChain(world, "long", SC::None, {ShakeFor(1, 5)});
    Chain next = MakeChain(world, "next", SC::None, {ShakeFor(0.5f, 1)});
    world.Step();
    longShake.activator->ActivateEvent();
    auto* shake = camera.GetComponent<ShakeScreen>();
    world.Step(3);
    camera.SetActive(false);
    // No frame has run since the camera was hidden, so the shake ends in the act of hiding and not
    // in a later update.
    EXPECT_FALSE(shake->onShaking);
    EXPECT_EQ(camera.transform.Position(), Vec3(0, 2, -5)) << "back at rest as it is hidden";
    world.Step(3);
    camera.SetActive(true);
    // By the end of this loop 16 frames have passed, 1.6 s of the old shake's five, so a shake
    // that merely paused while hidden would start moving again here.
    for (int i = 0; i < 10; ++i) {
        world.Step();
        EXPECT_EQ(camera.transform.Position(), Vec3(0, 2, -5)) << "still, long before the old shake's end";
    }
    next.activator->ActivateEvent();
    EXPECT_TRUE(shake->onShaking);
    EXPECT_FLOAT_EQ(shake->Strength(), 0.5f) << "the new shake is not ignored";
    float maxOffset = 0;
    for (int i = 0; i < 5; ++i) {
        world.Step();
        maxOffset = std::max(maxOffset, std::abs(camera.transform.Position().y - 2));
    }
    EXPECT_GT(maxOffset, 0) << "and it moves the camera";
    // Makes 13 frames since the new shake began, beyond its one second.
    world.Step(8);
    EXPECT_EQ(camera.transform.Position(), Vec3(0, 2, -5));
}

TEST(LookSteps, AmbientAndLightEditorsChangeTheSceneSettings) {
    TestWorld world;
    SceneObject& sun = world.Create("sun");
    auto* light = sun.AddComponent<Light>();
    auto sky = std::make_shared<Material>();
    // Two ambient steps run one after the other, and the values checked are those of the second.
    // The numbers within a step differ, so a value written to the wrong setting would be noticed.
    Chain chain = MakeChain(world, "c", SC::None,
                            {[](EventSetting& s) {
                                 s.type = ParametersType::AmbientEditor;
                                 s.colorVar = {0.2f, 0.1f, 0.3f, 1};
                                 s.floatVar = 0.08f;
                             },
                             [&](EventSetting& s) {
                                 s.type = ParametersType::AmbientEditor;
                                 s.colorVar = {0.9f, 0.6f, 0.3f, 1};
                                 s.floatVar = 0.02f;
                                 s.matVar = sky;
                             },
                             [&](EventSetting& s) {
                                 s.type = ParametersType::LightEditor;
                                 s.lightVar = Link<Light>(light);
                                 s.colorVar = {1, 0.5f, 0.2f, 1};
                                 s.lightIntesity = 0.7f;
                                 s.floatVar2 = 0.3f;
                                 s.floatVar3 = 0.4f;
                             }});
    world.Step();
    // Held by reference, so the checks after activation read the changed settings.
    RenderSettings& settings = RenderSettings::Of(world.runtime);
    // Remembered before the chain runs, since the test makes no assumption about the default.
    bool fogWas = settings.fog;
    chain.activator->ActivateEvent();
    EXPECT_EQ(settings.fogColor, (Color{0.9f, 0.6f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(settings.fogDensity, 0.02f);
    EXPECT_EQ(settings.skybox, sky);
    EXPECT_EQ(settings.fog, fogWas) << "whether fog is on is left alone";
    EXPECT_EQ(light->color, (Color{1, 0.5f, 0.2f, 1}));
    EXPECT_FLOAT_EQ(light->intensity, 0.7f);
    EXPECT_FLOAT_EQ(light->bounceIntensity, 0.3f);
    EXPECT_FLOAT_EQ(light->shadowStrength, 0.4f);
}

} // namespace
} // namespace tq
