#include <gtest/gtest.h>

#include <cmath>

#include "action/orbit_camera.h"
#include "action_world.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

using namespace actiontest;

// What the kit points at may be destroyed under it: the ground being ridden, the
// camera's target. Nothing then moves toward it or through it.
TEST(DestroyedLinks, ARiddenGroundOrACameraTargetThatGoesAwayIsLetGo) {
    TestWorld world;
    AddFloor(world);
    SceneObject& raft = AddBox(world, {0, 0.25f, 0}, {4, 0.5f, 4});
    Walker w = AddWalker(world, {0, 0.5f, 0});
    w.motor->movingPlatform.movementTransfer = MovementTransferOnJump::PermaLocked;
    SceneObject& cam = AddCamera(world);
    auto* orbit = cam.AddComponent<OrbitCamera>();
    orbit->target = w.object;
    for (int i = 0; i < 30; ++i) {
        raft.transform.localPosition.x += 0.05f;
        world.Step();
    }
    ASSERT_EQ(w.motor->movingPlatform.activePlatform.Get(), &raft);
    EXPECT_GT(w.Position().x, 1);
    world.runtime.Destroy(raft);
    world.StepSeconds(1);
    Vec3 at = w.Position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_NEAR(at.y, 0, 0.15f) << "fell to the floor";
    Vec3 kept = cam.transform.Position();
    world.runtime.Destroy(*w.object);
    world.StepSeconds(0.5);
    EXPECT_EQ(cam.transform.Position(), kept);
}

} // namespace
} // namespace tq
