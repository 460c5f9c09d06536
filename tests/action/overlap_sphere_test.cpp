#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace tq {
namespace {

using namespace actiontest;

// The sphere search the enemies and the lock-on run every frame answers boxes, spheres
// and capsules itself; it must agree with the shapes as they stand, turned and scaled.
TEST(OverlapSphere, FindsTurnedAndScaledShapesExactlyAtTheirSurface) {
    TestWorld world;
    AddBox(world, {0, 0, 0}, {2, 2, 2}, {0, 45, 0}); // corners at ±1.414 on x and z
    SceneObject& ball = world.Create("ball");
    ball.transform.localPosition = {10, 0, 0};
    ball.transform.localScale = Vec3(2);
    ball.AddComponent<SphereCollider>()->radius = 0.5f; // radius 1 as scaled
    SceneObject& pill = world.Create("pill");
    pill.transform.localPosition = {0, 0, 10};
    pill.transform.SetEulerAngles({0, 0, 90}); // lying along x: ends at x ±1
    auto* capsule = pill.AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 3;
    SceneObject& pair = world.Create("pair"); // two boxes on one body
    pair.transform.localPosition = {-10, 0, 0};
    pair.AddComponent<BoxCollider>()->center = {0, 0, -2};
    pair.AddComponent<BoxCollider>()->center = {0, 0, 2};
    pair.AddComponent<RigidBody>()->isKinematic = true;
    world.Step();
    struct Case {
        Vec3 centre;
        float radius;
        std::string expect;
    };
    for (const Case& c : std::vector<Case>{
             {{2.0f, 0, 0}, 0.6f, "box"},
             {{2.0f, 0, 0}, 0.55f, ""},
             {{1.2f, 0, 1.2f}, 0.2f, ""},
             {{12.2f, 0, 0}, 1.25f, "ball"},
             {{12.2f, 0, 0}, 1.15f, ""},
             {{0, 0.9f, 10}, 0.45f, "pill"},
             {{1.6f, 0, 10}, 0.05f, ""},
             {{1.45f, 0, 10}, 0.1f, "pill"},
             {{-10, 0, 0}, 1.4f, ""},
             {{-10, 0, 0}, 1.6f, "pair"},
         }) {
        std::string found;
        for (Collider* hit : world.runtime.Physics().OverlapSphere(c.centre, c.radius))
            found += (found.empty() ? "" : ",") + hit->Object().name;
        if (c.expect == "pair") EXPECT_EQ(found, "pair,pair") << "both boxes of the body";
        else EXPECT_EQ(found, c.expect) << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    }
}

} // namespace
} // namespace tq
