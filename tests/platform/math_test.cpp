/*
 * Pins down the numeric conventions that the platform code relies on: rotation order and axes,
 * tolerances, rounding, damping, parent and child placement, and the ranges of random draws.
 * Rotations are mostly checked by turning a known vector and comparing the result, since different
 * angles or quaternions can stand for the same rotation. The transform test builds on those
 * conventions, because a parent's yaw decides where its child ends up.
 */
#include <gtest/gtest.h>

#include "platform/core/random_source.h"
#include "platform/core/transform.h"
#include "support/test_world.h"

namespace tq {
namespace {

void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Math, EulerAnglesFollowTheConventions) {
    ExpectVecNear(Rotate(EulerToQuat({0, 90, 0}), kForward), kRight); // yaw turns forward to the right
    ExpectVecNear(Rotate(EulerToQuat({90, 0, 0}), kForward), -kUp);   // pitch looks down
    ExpectVecNear(Rotate(EulerToQuat({0, 0, 90}), kRight), kUp);      // roll lifts the right side
    // Z first, then X, then Y.
    Quat composed = AngleAxis(30, kUp) * AngleAxis(20, kRight) * AngleAxis(10, kForward);
    // The rightmost factor of a quaternion product acts first, so this applies roll 10, then pitch
    // 20, then yaw 30, matching the argument {20, 30, 10}.
    ExpectVecNear(Rotate(EulerToQuat({20, 30, 10}), {1, 2, 3}), Rotate(composed, {1, 2, 3}));
}

TEST(Math, EulerRoundTrips) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 270}, {45, 180, 90}, {89, 10, 0}};
    for (Vec3 degrees : cases) {
        Vec3 back = QuatToEuler(EulerToQuat(degrees));
        // Compares turned vectors instead of angles, as the angles that come back may be another
        // triple for the same rotation.
        ExpectVecNear(Rotate(EulerToQuat(back), {1, 2, 3}), Rotate(EulerToQuat(degrees), {1, 2, 3}), 1e-3f);
        EXPECT_GE(back.x, 0);
        EXPECT_LT(back.y, 360);
    }
    // This case is away from any ambiguous pose, so the angles themselves must return.
    ExpectVecNear(QuatToEuler(EulerToQuat({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(Math, LookRotationSlerpAndTolerances) {
    ExpectVecNear(Rotate(LookRotation({1, 0, 0}), kForward), kRight);
    ExpectVecNear(Rotate(LookRotation({0, 0, -2}), kUp), kUp);
    // Straight up has no unique roll but must still look up.
    ExpectVecNear(Rotate(LookRotation({0, 5, 0}), kForward), kUp);
    Quat target = EulerToQuat({0, 90, 0});
    // Factors outside 0 to 1 are clamped: 7 gives the full target rotation and -1 gives the start.
    ExpectVecNear(Rotate(Slerp(IdentityQuat(), target, 7.0f), kForward), kRight);
    ExpectVecNear(Rotate(Slerp(IdentityQuat(), target, -1.0f), kForward), kForward);

    EXPECT_TRUE(IsZero({0, 0, 9.99e-6f}));
    EXPECT_FALSE(IsZero({0, 0, 1.1e-5f}));
    // A vector of length 1e-5 is too short to have a direction, so the result must be exactly
    // zero, hence the tolerance of 0.
    ExpectVecNear(Normalize({0, 1e-5f, 0}), {0, 0, 0}, 0);
    ExpectVecNear(Normalize({0, 3, 4}), {0, 0.6f, 0.8f});
}

TEST(Math, RoundingTiesToEven) {
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2, while 2.6 is no tie and gives 3.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.6f, 3}};
    for (auto [value, expected] : cases) EXPECT_EQ(RoundToInt(value), expected) << value;
}

TEST(Math, SmoothDampArrivesWithoutOvershoot) {
    float value = 0, velocity = 0;
    float highest = 0;
    for (int i = 0; i < 200; ++i) {
        // velocity is passed back in each time and carries the motion between calls. The 200 steps
        // of 0.02 s make 4 s, many times the 0.3 smoothing time.
        value = SmoothDamp(value, 100, velocity, 0.3f, 0.02f);
        highest = std::max(highest, value);
    }
    EXPECT_NEAR(value, 100, 0.01f);
    EXPECT_LE(highest, 100.0f);
}

TEST(Transform, WorldPlacementThroughParents) {
    TestWorld world;
    SceneObject& parent = world.Create("parent");
    SceneObject& child = world.Create("child");
    parent.transform.localPosition = {10, 0, 0};
    parent.transform.SetEulerAngles({0, 90, 0});
    child.transform.SetParent(&parent.transform, false);
    child.transform.localPosition = {0, 0, 1};
    // The parent's 90 degree yaw turns the local offset {0, 0, 1} into {1, 0, 0}, which added to
    // {10, 0, 0} gives {11, 0, 0}.
    ExpectVecNear(child.transform.Position(), {11, 0, 0});
    ExpectVecNear(child.transform.Forward(), kRight);
    EXPECT_EQ(&child.transform.Root(), &parent.transform);

    // Re-parenting keeps the world placement by default.
    child.transform.SetParent(nullptr);
    ExpectVecNear(child.transform.Position(), {11, 0, 0});
    child.transform.SetPosition({1, 2, 3});
    child.transform.SetParent(&parent.transform);
    ExpectVecNear(child.transform.Position(), {1, 2, 3});
    // A parent cannot be put below its own child.
    parent.transform.SetParent(&child.transform);
    EXPECT_EQ(parent.transform.Parent(), nullptr);
}

TEST(Random, DrawRules) {
    RandomSource random(42);
    for (int i = 0; i < 2000; ++i) {
        int v = random.Range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
    }
    // An empty or reversed range has no value to draw, so the first bound comes back.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(9, 2), 9);
    // The width of this range, 4294967295, does not fit a signed int, so computing it as one would
    // overflow.
    EXPECT_EQ(random.Range(-2147483647 - 1, 2147483647) < 2147483647, true);
    for (int i = 0; i < 2000; ++i) {
        float f = random.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        // Float draws may equal the upper bound, unlike the integer draws above.
        EXPECT_LE(f, 2.0f);
    }
    RandomSource a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32()) << "a seed repeats its draws";
}

} // namespace
} // namespace tq
