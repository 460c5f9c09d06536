/*
 * Runs an orbit camera and several small scene components through a stepped TestWorld and checks
 * where objects end up. The camera tests share a fixture that sets the camera's yaw, adds the
 * component and takes one step before the test body starts. The helper tests build a world of
 * their own, set component fields and let simulated time pass. Pointer, key and scroll input is
 * read during a step, so a step sits between such input and its check.
 */
#include <gtest/gtest.h>

#include <string>

#include "action/autorotate.h"
#include "action/change_material.h"
#include "action/destroy_object.h"
#include "action/move_object.h"
#include "action/orbit_camera.h"
#include "action/reload_scene.h"
#include "action/rotate_object.h"
#include "action/set_parent.h"
#include "action/weapon_trail.h"
#include "action_world.h"
#include "events/event_activator.h"
#include "platform/engine/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"

namespace tq {
namespace {

using namespace actiontest;

struct CameraScene : ::testing::Test {
    TestWorld world;
    SceneObject* target = nullptr;
    OrbitCamera* orbit = nullptr;
    SceneObject* cam = nullptr;
    void SetUp() override {
        target = &world.Create("target");
        target->transform.localPosition = {0, 1, 0};
        cam = &AddCamera(world);
        // Set before the component is added and the first step runs, because the orbit takes its
        // starting yaw from the camera's own rotation: this 90 is what the first test reads back.
        cam->transform.SetEulerAngles({0, 90, 0});
        orbit = cam->AddComponent<OrbitCamera>();
        orbit->target = target;
        world.Step();
    }
    float Range() { return Distance(cam->transform.Position(), target->transform.Position()); }
};

TEST_F(CameraScene, StartsFiveAwayAtThirtyDegreesAndTheSceneYaw) {
    EXPECT_NEAR(Range(), 5, 1e-3f);
    EXPECT_NEAR(orbit->Pitch(), 30, 1e-3f);
    EXPECT_NEAR(orbit->Yaw(), 90, 1e-3f);
    EXPECT_GT(cam->transform.Position().y, target->transform.Position().y);
}

TEST_F(CameraScene, DragsOnlyWithFire2AndZoomsWithinItsLimits) {
    // The first move and step only give the pointer a known place, so the next is a sideways move
    // of 200 with no button held.
    world.MovePointer({100, 100});
    world.Step();
    world.MovePointer({300, 100});
    world.Step();
    EXPECT_NEAR(orbit->Yaw(), 90, 1e-3f) << "no Fire2, no turn";
    world.PressKey("mouse 1");
    // The first pass leaves the pointer at (300, 100), so the button goes down without a jump.
    // After that y grows by 40 a step, enough to run the pitch into its limit.
    for (int i = 0; i < 30; ++i) {
        world.MovePointer({300.0f + 10.0f * static_cast<float>(i), 100.0f + 40.0f * static_cast<float>(i)});
        world.Step();
    }
    world.ReleaseKey("mouse 1");
    EXPECT_NE(orbit->Yaw(), 90);
    EXPECT_FLOAT_EQ(orbit->Pitch(), -20) << "stopped at the lower limit";
    // Far more notches than the range holds, so one step lands on a limit: positive scroll ends at
    // 0.5, negative at 15.
    for (float notches : {100.0f, -100.0f}) {
        world.runtime.input.AddScroll(notches);
        world.Step();
        EXPECT_FLOAT_EQ(orbit->distance, notches > 0 ? 0.5f : 15) << notches;
    }
    // Frozen: nothing follows.
    orbit->FreezeCamera();
    Vec3 kept = cam->transform.Position();
    target->transform.localPosition = {10, 1, 10};
    world.runtime.input.AddScroll(1);
    world.Step();
    EXPECT_EQ(cam->transform.Position(), kept);
}

TEST_F(CameraScene, AWallPullsTheCameraInFrontOfItAndOtherThingsDoNot) {
    // Camera sits west of the target (yaw 90 looks along +X).
    for (const char* tag : {"Untagged", "Wall"}) {
        TestWorld w;
        SceneObject& t = w.Create("target");
        t.transform.localPosition = {0, 1, 0};
        SceneObject& c = AddCamera(w);
        c.transform.SetEulerAngles({0, 90, 0});
        auto* o = c.AddComponent<OrbitCamera>();
        o->target = &t;
        // Spans x from -2.6 to -2.4 and y from -1 to 5, so it cuts the line from the target at y 1
        // to the camera at about (-4.33, 3.5, 0).
        AddBox(w, {-2.5f, 2, 0}, {0.2f, 6, 6}, {}, tag);
        w.Step(2);
        float range = Distance(c.transform.Position(), t.transform.Position());
        // 2.4 / cos 30° is about 2.77 along the slanted line; less 0.28 that gives about 2.49
        // instead of the full 5.
        if (std::string(tag) == "Wall") {
            // The wall's near face is 2.4 units along x, more along the 30° line of sight.
            EXPECT_NEAR(range, 2.4f / std::cos(glm::radians(30.0f)) - 0.28f, 0.05f);
        } else {
            EXPECT_NEAR(range, 5, 1e-3f);
        }
    }
}

TEST(Helpers, OneSecondOfEach) {
    TestWorld world;
    SceneObject& mover = world.Create("mover");
    mover.AddComponent<MoveObject>();
    SceneObject& spinner = world.Create("spinner");
    spinner.AddComponent<RotateObject>()->rotateY = 90;
    SceneObject& curving = world.Create("curving");
    curving.AddComponent<MoveObject>()->speed = 10;
    curving.AddComponent<Autorotate>()->rotationSpeed = {0, 180, 0};
    SceneObject& effect = world.Create("effect");
    effect.AddComponent<DestroyObject>()->duration = 0.5f;
    // The object is destroyed halfway through the second, so it is watched through a Link, which
    // then reads false, and not through the reference.
    Link<SceneObject> effectLink(&effect);
    world.StepSeconds(1);
    EXPECT_NEAR(mover.transform.Position().z, 20, 0.05f);
    EXPECT_NEAR(spinner.transform.EulerAngles().y, 90, 0.1f);
    // The radius is speed over turn rate, 10 / π, so half a circle that starts along +Z and bends
    // toward +X ends at x = 20 / π, about 6.37.
    EXPECT_NEAR(Distance(curving.transform.Position(), Vec3(20 / glm::pi<float>(), 0, 0)), 0, 0.3f)
        << "half a turn at 10 units/s ends a diameter away";
    EXPECT_FALSE(effectLink);
}

TEST(Helpers, SetParentKeepsPlacementAndRefusesALoop) {
    TestWorld world;
    SceneObject& parent = world.Create("parent");
    parent.transform.localPosition = {5, 0, 0};
    SceneObject& child = world.Create("child");
    child.transform.SetParent(&parent.transform, false);
    child.transform.localPosition = {1, 0, 0};
    // The parent asks to hang under its own child.
    parent.AddComponent<SetParent>()->target = &child;
    SceneObject& loose = world.Create("loose");
    loose.transform.localPosition = {0, 3, 0};
    loose.AddComponent<SetParent>()->target = &parent;
    world.Step();
    EXPECT_EQ(parent.transform.Parent(), nullptr);
    EXPECT_TRUE(world.Logged("is the object itself or one of its children"));
    EXPECT_EQ(loose.transform.Parent(), &parent.transform);
    // The new parent stands at x 5, so the local position has to become (-5, 3, 0) for the object
    // to stay where it was.
    EXPECT_NEAR(Distance(loose.transform.Position(), Vec3(0, 3, 0)), 0, 1e-4f);
}

TEST(Helpers, ReloadWaitsScaledTimeAndSwapAndTrailFollow) {
    TestWorld world;
    ASSERT_TRUE(world.runtime.LoadSceneNow("RenderDemo"));
    // The reloader is added by hand and is not part of the loaded scene, so its disappearance is
    // the sign of a fresh load.
    world.Create("reloader").AddComponent<ReloadScene>()->delay = 1;
    world.runtime.SetTimeScale(0);
    world.StepSeconds(3);
    EXPECT_NE(world.Find("reloader"), nullptr) << "never while paused";
    world.runtime.SetTimeScale(0.5f);
    // 1.5 real seconds at half speed are 0.75 scaled ones, short of the delay of 1; the 0.7 that
    // follow bring it to 1.1.
    world.StepSeconds(1.5);
    EXPECT_NE(world.Find("reloader"), nullptr);
    world.StepSeconds(0.7);
    EXPECT_EQ(world.Find("reloader"), nullptr) << "reloaded after two seconds at half speed";
    EXPECT_EQ(world.runtime.SceneName(), "RenderDemo");

    SceneObject& cube = *world.Find("Cube");
    auto* swap = cube.AddComponent<ChangeMaterial>();
    swap->swapMaterial = world.Find("Sphere")->GetComponent<MeshRenderer>()->material;
    world.runtime.SendObjectMessage(cube, "SwapMaterial", MessageMode::ReceiverRequired);
    EXPECT_EQ(cube.GetComponent<MeshRenderer>()->material, swap->swapMaterial);

    AddFloor(world);
    Player p = AddPlayer(world, {0, 0, 0});
    p.controller->attack.attackPrefab = HitTemplate(world, "Swing");
    SceneObject& brush = world.Create("brush");
    brush.transform.SetParent(&p.object->transform, false);
    auto* trail = brush.AddComponent<TrailRenderer>();
    brush.AddComponent<WeaponTrail>();
    world.runtime.SetTimeScale(1);
    world.Step(2);
    EXPECT_FALSE(trail->Enabled());
    world.PressKey("left ctrl");
    world.Step(2);
    EXPECT_TRUE(trail->Enabled());
    world.ReleaseKey("left ctrl");
    world.StepSeconds(1.5);
    EXPECT_FALSE(trail->Enabled());
}

} // namespace
} // namespace tq
