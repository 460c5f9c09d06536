/*
 * Builds small scenes in a runtime, draws them through the real renderer and reads single pixels
 * back. A test adds shapes and lights, changes the render settings, and calls Frame or Centre,
 * which turn the current scene into a view, draw it and return one colour. The fixture's blue
 * background and black ambient light make the answers easy to tell apart: blue means nothing was
 * drawn there, black means a shape that no light reaches.
 */
#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "platform/engine/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "window_harness.h"

namespace tq::testing {
namespace {

// A camera at (0, 0, -5) looking along +Z at whatever a test puts at the origin.
class SceneInWindow : public ::testing::Test {
protected:
    // The camera and settings pointers refer to things the runtime holds. Ambient light starts at
    // black so that a shape shows just the light a test adds; tests that want plain colours raise
    // it to white.
    void SetUp() override {
        ASSERT_TRUE(harness.Ready()) << harness.Error();
        SceneObject& cam = runtime.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform.SetPosition({0, 0, -5});
        camera = cam.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        settings = &RenderSettings::Of(runtime);
        settings->ambientLight = {0, 0, 0, 1};
    }

    // Leaving material out gives the renderer a null one, which most shapes here use. The
    // reference returned lets a test move or turn the shape between frames.
    MeshRenderer& Add(PrimitiveMesh mesh, Vec3 position, std::shared_ptr<Material> material = nullptr) {
        SceneObject& o = runtime.CreateObject("Shape");
        o.transform.SetPosition(position);
        auto* r = o.AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = std::move(material);
        return *r;
    }
    // With no rotation the light shines along +Z, the way the camera looks. Bounce is zero so that
    // a side turned away from the light can be expected to be black.
    Light& AddSun(Vec3 eulerDegrees, Color color) {
        SceneObject& o = runtime.CreateObject("Sun");
        o.transform.SetEulerAngles(eulerDegrees);
        auto* light = o.AddComponent<Light>();
        light->color = color;
        light->bounceIntensity = 0;
        return *light;
    }
    // The view is built anew on each call, so a change to a light, shape or setting shows in the
    // next call without stepping the runtime. The casts keep the aspect ratio from being cut to a
    // whole number.
    Rgb Frame(int x, int y) {
        SceneView view;
        BuildSceneView(runtime, static_cast<float>(harness.width) / static_cast<float>(harness.height), view);
        harness.Draw(view, UiDrawList{});
        return harness.At(x, y);
    }
    Rgb Centre() { return Frame(harness.width / 2, harness.height / 2); }

    WindowHarness harness;
    Runtime runtime{RuntimeConfig{TQ_CONTENT_DIR}};
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
};

TEST_F(SceneInWindow, DirectionalLightColoursWhatItShinesOn) {
    Add(PrimitiveMesh::Sphere, {0, 0, 0});
    Light& sun = AddSun({0, 0, 0}, {1, 0, 0, 1}); // shining along +Z, onto the camera's side
    // Red is expected high but not exact, since shading may take a little off; green and blue must
    // stay near zero because the light has none.
    Rgb lit = Centre();
    EXPECT_GT(lit.r, 200);
    EXPECT_LT(lit.g, 30);
    EXPECT_LT(lit.b, 30);
    sun.intensity = 0;
    EXPECT_TRUE(Near(Centre(), {0, 0, 0})); // no light and no ambient: black, not background
    sun.intensity = 1;
    sun.GetTransform().SetEulerAngles({0, 180, 0}); // from behind: the visible side is dark
    EXPECT_TRUE(Near(Centre(), {0, 0, 0}));
}

TEST_F(SceneInWindow, QuadsAreOneSidedAndTheCameraLooksAlongPlusZ) {
    AddSun({0, 0, 0}, {1, 1, 1, 1});
    settings->ambientLight = {1, 1, 1, 1};
    // An unturned quad shows its front to this camera.
    MeshRenderer& quad = Add(PrimitiveMesh::Quad, {0, 0, 0});
    EXPECT_TRUE(Near(Centre(), {255, 255, 255}));
    quad.GetTransform().SetEulerAngles({0, 180, 0});
    // Blue, not black: the back of a quad is left out altogether, so the background shows through.
    EXPECT_TRUE(Near(Centre(), {0, 0, 255}));
    // Behind the camera nothing shows.
    quad.GetTransform().SetEulerAngles({0, 0, 0});
    // The camera stands at z = -5, so this is 5 units behind it.
    quad.GetTransform().SetPosition({0, 0, -10});
    EXPECT_TRUE(Near(Centre(), {0, 0, 255}));
    // Off to the right in the world is on the right of the picture.
    quad.GetTransform().SetPosition({1.5f, 0, 0});
    // Both sides are checked, so a mirrored picture fails: the quad must show at three quarters of
    // the width and the background at one quarter.
    EXPECT_TRUE(Near(Frame(harness.width * 3 / 4, harness.height / 2), {255, 255, 255}));
    EXPECT_TRUE(Near(Frame(harness.width / 4, harness.height / 2), {0, 0, 255}));
}

TEST_F(SceneInWindow, DenseFogHidesFarShapesInTheFogColour) {
    settings->ambientLight = {1, 1, 1, 1};
    // Its centre is 45 units from the camera, and the size of 30 keeps it across the middle of the
    // picture at that distance.
    Add(PrimitiveMesh::Cube, {0, 0, 40}).GetTransform().localScale = Vec3{30, 30, 1};
    settings->fog = true;
    settings->fogColor = {0, 1, 0, 1};
    settings->fogDensity = 0.5f;
    EXPECT_TRUE(Near(Centre(), {0, 255, 0}));
    // Same shape without fog. White here proves that the green above was fog over the cube and not
    // an empty scene.
    settings->fogDensity = 0;
    EXPECT_TRUE(Near(Centre(), {255, 255, 255}));
}

TEST_F(SceneInWindow, MissingTextureDrawsThePlaceholderAndSaysSoOnce) {
    settings->ambientLight = {1, 1, 1, 1};
    auto material = std::make_shared<Material>();
    material->texture = "art/no_such_picture.png";
    // Unlit, so that light cannot change the placeholder's colours.
    material->unlit = true;
    Add(PrimitiveMesh::Quad, {0, 0, 0}, material).GetTransform().localScale = Vec3{8, 8, 1};
    int magenta = 0, black = 0;
    // Drawn twice so that the single report checked below also proves that the second frame stays
    // quiet. The pixels are then read from the last frame without drawing again.
    for (int i = 0; i < 2; ++i) Centre();
    // Samples a grid instead of one point, because the placeholder is a pattern of two colours and
    // both must turn up.
    for (int y = 20; y < harness.height - 20; y += 9)
        for (int x = 20; x < harness.width - 20; x += 11) {
            Rgb p = harness.At(x, y);
            magenta += Near(p, {255, 0, 255}, 40);
            black += Near(p, {0, 0, 0}, 40);
        }
    EXPECT_GT(magenta, 20);
    EXPECT_GT(black, 20);
    ASSERT_EQ(harness.reports.size(), 1u);
    EXPECT_NE(harness.reports[0].find("art/no_such_picture.png"), std::string::npos);
}

TEST_F(SceneInWindow, TrailFollowsAMovingObjectOnlyWhileEnabled) {
    SceneObject& stick = runtime.CreateObject("Stick");
    auto* trail = stick.AddComponent<TrailRenderer>();
    trail->width = 0.4f;
    trail->time = 10;
    trail->color = {1, 1, 0, 1};
    // 21 steps of 0.1 take the stick from x = -2 to x = 0. They last about 0.35 seconds, far less
    // than the trail's time of 10, so the whole path should still be there.
    for (int i = 0; i <= 20; ++i) {
        stick.transform.SetPosition({-2 + 0.1f * static_cast<float>(i), 0, 0});
        runtime.Step(1.0f / 60);
    }
    Rgb middle = Frame(harness.width / 2 - 20, harness.height / 2); // x = -1, well inside the trail
    EXPECT_GT(middle.r, 150);
    EXPECT_GT(middle.g, 150);
    // The background is full blue, so a low blue value shows that the trail covers it.
    EXPECT_LT(middle.b, 120);
    trail->SetEnabled(false);
    // Disabling it takes away the trail already laid as well, in the very next picture and without
    // a step.
    EXPECT_TRUE(Near(Frame(harness.width / 2 - 20, harness.height / 2), {0, 0, 255}));
}

} // namespace
} // namespace tq::testing
