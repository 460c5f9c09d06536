#include <gtest/gtest.h>

#include <random>

#include "platform/physics/capsule_queries.h"

namespace tq {
namespace {

// The sweep and the distance are worked out apart (features of the swept shape against
// closest points), so each checks the other: where a sweep says the capsule first
// touches, the gap is zero and it is open before; where it says nothing is met, the gap
// stays open all the way.
TEST(CapsuleQueries, SweepsAgreeWithDistancesForEveryKindOfSolid) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    auto solidOf = [&](int kind) {
        Vec3 at(u(rng), u(rng) * 0.5f, u(rng));
        switch (kind) {
        case 0: // upright, as crates and walls stand
            return BoxSolid(at, AngleAxis(u(rng) * 180, kUp), Vec3(0.2f) + glm::abs(Vec3(u(rng), u(rng), u(rng))));
        case 1: // tilted, as a ramp
            return BoxSolid(at, AngleAxis(u(rng) * 180, Normalize(Vec3(u(rng), u(rng), u(rng)) + Vec3(0, 0, 0.01f))),
                            Vec3(0.2f) + glm::abs(Vec3(u(rng), u(rng), u(rng))));
        case 2:
            return SphereSolid(at, 0.1f + std::abs(u(rng)));
        case 3:
            return CapsuleSolid(at, at + Vec3(u(rng), u(rng), u(rng)), 0.1f + std::abs(u(rng)) * 0.5f);
        default:
            return TriangleSolid(at + Vec3(u(rng), u(rng), u(rng)) * 2.0f, at + Vec3(u(rng), u(rng), u(rng)) * 2.0f,
                                 at + Vec3(u(rng), u(rng), u(rng)) * 2.0f);
        }
    };
    int met = 0, missed = 0;
    for (int kind = 0; kind < 5; ++kind) {
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " round " << round);
            MoverSolid solid = solidOf(kind);
            UprightCapsule capsule{Vec3(u(rng), u(rng), u(rng)) * 3.0f, 0.5f, 0.58f};
            if (CapsuleDistance(solid, capsule).distance < 0.01f) continue; // starts apart
            // Half aimed at the solid, half anywhere.
            Vec3 motion = round % 2
                              ? ((solid.low + solid.high) * 0.5f - capsule.center) * 1.6f + Vec3(u(rng), u(rng), u(rng))
                              : Vec3(u(rng), u(rng), u(rng)) * 3.0f;
            auto gapAt = [&](float f) {
                UprightCapsule moved = capsule;
                moved.center += motion * f;
                return CapsuleDistance(solid, moved).distance;
            };
            CapsuleContact contact;
            if (SweepCapsule(solid, capsule, motion, contact)) {
                ++met;
                ASSERT_NEAR(gapAt(contact.fraction), 0, 2e-3f);
                for (float i = 0; i < 20; ++i) ASSERT_GT(gapAt(contact.fraction * i / 20), -1e-4f) << i;
                ASSERT_LT(glm::dot(contact.normal, motion), 0) << "met while leaving";
                // The point is on the solid's surface, where the capsule touches it.
                UprightCapsule at = capsule;
                at.center += motion * contact.fraction;
                ASSERT_NEAR(CapsuleDistance(SphereSolid(contact.point, 1e-4f), at).distance, 0, 3e-3f);
            } else {
                ++missed;
                for (float i = 0; i <= 40; ++i) ASSERT_GT(gapAt(i / 40), -1e-3f) << i;
            }
        }
    }
    EXPECT_GT(met, 300);
    EXPECT_GT(missed, 100);
}

TEST(CapsuleQueries, DistancesOfOverlapsPointTheShortWayOut) {
    MoverSolid wall = BoxSolid({1, 1, 0}, IdentityQuat(), {0.25f, 1, 3});
    // The capsule's axis inside the wall, nearer its -x face.
    CapsuleGap gap = CapsuleDistance(wall, {{0.9f, 1, 0}, 0.5f, 0.5f});
    EXPECT_NEAR(gap.distance, -(0.9f - 0.75f + 0.5f), 1e-4f);
    EXPECT_NEAR(gap.normal.x, -1, 1e-5f);
    // A triangle pierced by the axis: out along its normal, to the side of the centre.
    MoverSolid floor = TriangleSolid({-5, 0, -5}, {5, 0, -5}, {0, 0, 5});
    gap = CapsuleDistance(floor, {{0, 0.3f, 0}, 0.5f, 0.5f});
    EXPECT_NEAR(gap.distance, -(0.5f + 0.5f - 0.3f), 1e-4f);
    EXPECT_NEAR(gap.normal.y, 1, 1e-5f);
}

} // namespace
} // namespace tq
