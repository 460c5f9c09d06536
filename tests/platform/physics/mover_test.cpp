#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Writes down every hit its mover reports.
class HitRecorder : public Behaviour {
    TQ_CLASS(HitRecorder, Behaviour)
public:
    void OnMoverHit(const MoverHit& hit) override { hits.push_back(hit); }
    std::vector<MoverHit> hits;
};

void HitRecorder::Describe(ClassBuilder<HitRecorder>&) {}

SceneObject& AddBox(TestWorld& world, Vec3 position, Vec3 size, Vec3 euler = Vec3(0)) {
    SceneObject& box = world.Create("box");
    box.transform.localPosition = position;
    box.transform.SetEulerAngles(euler);
    box.AddComponent<BoxCollider>()->size = size;
    return box;
}

// A 40 x 40 floor whose top is at y = 0.
void AddFloor(TestWorld& world) { AddBox(world, {0, -0.5f, 0}, {40, 1, 40}); }

struct Hero {
    SceneObject* object;
    CharacterController* mover;
    HitRecorder* hits;
    Vec3 Position() const { return object->transform.Position(); }
    float Foot() const { return Position().y; } // the capsule's lowest point
};

// A standard capsule (radius 0.5, height 2) whose object origin sits at its foot.
Hero AddHero(TestWorld& world, Vec3 foot) {
    SceneObject& object = world.Create("hero", "Player");
    object.transform.localPosition = foot;
    auto* mover = object.AddComponent<CharacterController>();
    mover->center = {0, 1, 0};
    auto* hits = object.AddComponent<HitRecorder>();
    return {&object, mover, hits};
}

// Whether any solid outside the hero reaches more than 5 mm into its capsule.
bool Embedded(TestWorld& world, const Hero& hero) {
    const float r = hero.mover->radius;
    Vec3 foot = hero.Position();
    for (float y = r; y <= hero.mover->height - r + 1e-4f; y += 0.25f) {
        for (Collider* c :
             world.runtime.Physics().OverlapSphere(foot + Vec3(0, y, 0), r - 0.005f, QueryTriggers::Ignore)) {
            if (&c->Object() != hero.object) return true;
        }
    }
    return false;
}

// Walks `frames` moves of `velocity` per second plus a downward press, as a motor does.
void Walk(TestWorld& world, Hero& hero, Vec3 velocity, int frames, bool checkEmbedded = true) {
    const float dt = 0.02f;
    for (int i = 0; i < frames; ++i) {
        Vec3 step = velocity * dt;
        step.y -= std::max(hero.mover->stepOffset, Length(Vec3(step.x, 0, step.z)));
        hero.mover->Move(step);
        world.Step();
        if (checkEmbedded) {
            ASSERT_FALSE(Embedded(world, hero)) << "inside geometry after move " << i;
        }
    }
}

TEST(CharacterController, MovesThroughOpenSpaceAndRestsStillOnTheFloor) {
    TestWorld world;
    AddFloor(world);
    Hero hero = AddHero(world, {0, 1, 0});
    world.Step();
    // A fall under gravity-like moves comes to rest a skin above the floor.
    for (int i = 0; i < 50; ++i) hero.mover->Move({0, -0.2f, 0});
    EXPECT_NEAR(hero.Foot(), hero.mover->skinWidth, 0.01f);
    EXPECT_TRUE(hero.mover->isGrounded);
    EXPECT_EQ(hero.mover->collisionFlags, CollisionFlags::Below);
    Vec3 rest = hero.Position();
    for (int i = 0; i < 200; ++i) {
        hero.mover->Move({0, -0.3f, 0});
        world.Step();
        ASSERT_EQ(hero.Position(), rest) << "jitter at move " << i;
    }
    // Open space: the whole displacement.
    hero.object->transform.localPosition = {0, 5, 0};
    EXPECT_EQ(hero.mover->Move({1, 0.5f, -2}), CollisionFlags::None);
    EXPECT_NEAR(Distance(hero.Position(), Vec3(1, 5.5f, -2)), 0, 1e-5f);
    EXPECT_FALSE(hero.mover->isGrounded);
}

TEST(CharacterController, GeometryCases) {
    struct Case {
        const char* name;
        void (*build)(TestWorld&);
        Vec3 start;    // foot
        Vec3 velocity; // walked for two seconds with a downward press
        void (*expect)(const Hero&);
    };
    const Case cases[] = {
        {"slides along a wall walked into at 45 degrees",
         [](TestWorld& w) {
             AddBox(w, {0, 1.5f, 3.25f}, {40, 3, 0.5f});
         },
         {0, 0.1f, 0},
         {3, 0, 3},
         [](const Hero& h) {
             EXPECT_GT(h.Position().x, 4.0f) << "kept sliding along the wall";
             EXPECT_LT(h.Position().z, 3.0f - 0.5f + 1e-3f);
             EXPECT_GT(h.Position().z, 2.3f) << "pressed against the wall";
         }},
        {"climbs a step lower than the step offset",
         [](TestWorld& w) {
             AddBox(w, {3, 0.1f, 0}, {2, 0.2f, 4});
         },
         {0, 0.1f, 0},
         {2, 0, 0},
         [](const Hero& h) {
             EXPECT_GT(h.Position().x, 3.0f);
             EXPECT_NEAR(h.Foot(), 0.2f + h.mover->skinWidth, 0.03f);
         }},
        {"stops at a step higher than the step offset",
         [](TestWorld& w) {
             AddBox(w, {3, 0.225f, 0}, {2, 0.45f, 4});
         },
         {0, 0.1f, 0},
         {2, 0, 0},
         [](const Hero& h) {
             EXPECT_LT(h.Position().x, 2.0f - 0.2f);
             EXPECT_LT(h.Foot(), 0.1f);
         }},
        // Slabs rotated about z rise toward +x from about x = 2.5.
        {"does not climb a slope steeper than the limit",
         [](TestWorld& w) {
             AddBox(w, {3, 0, 0}, {10, 0.5f, 4}, {0, 0, 60});
         },
         {0, 0.1f, 0},
         {3, 0, 0},
         [](const Hero& h) {
             EXPECT_LT(h.Foot(), 0.35f);
             EXPECT_LT(h.Position().x, 2.6f);
         }},
        {"climbs a slope under the limit",
         [](TestWorld& w) {
             AddBox(w, {3, 0, 0}, {10, 0.5f, 4}, {0, 0, 30});
         },
         {0, 0.1f, 0},
         {3, 0, 0},
         [](const Hero& h) { EXPECT_GT(h.Foot(), 1.5f); }},
        {"a 50 m/s walk stops at a 0.1 m wall",
         [](TestWorld& w) {
             AddBox(w, {5, 1.5f, 0}, {0.1f, 3, 4});
         },
         {0, 0.1f, 0},
         {50, 0, 0},
         [](const Hero& h) {
             EXPECT_LT(h.Position().x, 5 - 0.05f - 0.5f + 1e-3f);
             EXPECT_GT(h.Position().x, 5 - 0.05f - 0.5f - 0.1f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        AddFloor(world);
        c.build(world);
        Hero hero = AddHero(world, c.start);
        world.Step();
        Walk(world, hero, c.velocity, 100);
        c.expect(hero);
    }
}

TEST(CharacterController, StandsStillOnAWalkableSlopeUnderDownwardMoves) {
    TestWorld world;
    // A 30 degree ramp rising toward +x, wide and long.
    AddBox(world, {0, 0, 0}, {20, 1, 6}, {0, 0, 30});
    Hero hero = AddHero(world, {0, 3, 0});
    world.Step();
    for (int i = 0; i < 60; ++i) hero.mover->Move({0, -0.3f, 0});
    ASSERT_TRUE(hero.mover->isGrounded);
    Vec3 rest = hero.Position();
    for (int i = 0; i < 100; ++i) hero.mover->Move({0, -0.3f, 0});
    EXPECT_EQ(hero.Position(), rest);
}

TEST(CharacterController, FlagsAboveOnACeilingAndBelowOnTheFloor) {
    TestWorld world;
    AddFloor(world);
    AddBox(world, {0, 2.5f + 0.25f, 0}, {4, 0.5f, 4}); // underside at 2.5
    Hero hero = AddHero(world, {0, 0.1f, 0});
    world.Step();
    int up = hero.mover->Move({0, 1, 0});
    EXPECT_EQ(up, CollisionFlags::Above);
    EXPECT_NEAR(hero.Foot() + hero.mover->height, 2.5f - hero.mover->skinWidth, 0.01f);
    ASSERT_FALSE(hero.hits->hits.empty());
    EXPECT_NEAR(hero.hits->hits.back().normal.y, -1, 1e-3f);
    int down = hero.mover->Move({0.2f, -1, 0});
    EXPECT_EQ(down, CollisionFlags::Below);
    EXPECT_TRUE(hero.mover->isGrounded);
    int side = hero.mover->Move({-5, 0, 0});
    EXPECT_EQ(side, CollisionFlags::None);
}

TEST(CharacterController, StartingInsideABoxEndsOutsideIt) {
    for (Vec3 offset : {Vec3(0.2f, 0, 0.1f), Vec3(0, 0, 0), Vec3(0.9f, 0.3f, 0)}) {
        TestWorld world;
        AddFloor(world);
        AddBox(world, {0, 1, 0}, {2, 2, 2});
        Hero hero = AddHero(world, Vec3(0, 0.2f, 0) + offset);
        world.Step();
        hero.mover->Move({0, -0.01f, 0});
        EXPECT_FALSE(Embedded(world, hero)) << offset.x;
    }
}

TEST(CharacterController, ABoxMovedOntoAMoverAtRestPushesItOut) {
    TestWorld world;
    AddFloor(world);
    SceneObject& box = AddBox(world, {5, 1, 0}, {1, 2, 1});
    Hero hero = AddHero(world, {0, 0.1f, 0});
    world.Step();
    for (int i = 0; i < 5; ++i) {
        hero.mover->Move({0, -0.3f, 0});
        world.Step();
    }
    box.transform.localPosition = {0.6f, 1, 0};
    world.Step();
    ASSERT_TRUE(Embedded(world, hero));
    hero.mover->Move({0, -0.3f, 0});
    EXPECT_FALSE(Embedded(world, hero));
    EXPECT_LT(hero.Position().x, 0.6f - 0.5f - 0.5f + 1e-3f);
}

TEST(CharacterController, NeverEndsAMoveInsideRandomClutter) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(-1, 1);
        TestWorld world;
        AddFloor(world);
        for (int i = 0; i < 40; ++i)
            AddBox(world, {u(rng) * 8, u(rng) * 0.5f, u(rng) * 8},
                   {1.6f + u(rng) * 1.4f, 1.1f + u(rng), 1.6f + u(rng) * 1.4f},
                   {u(rng) * 40, u(rng) * 180, u(rng) * 40});
        Hero hero = AddHero(world, {0, 4, 0});
        world.Step();
        Vec3 velocity(0);
        float rise = 0;
        for (int i = 0; i < 200; ++i) {
            if (i % 25 == 0) velocity = Vec3(u(rng), 0, u(rng)) * (i % 100 == 0 ? 40.0f : 5.0f);
            rise = hero.mover->isGrounded ? (i % 37 == 0 ? 6.0f : 0.0f) : std::max(rise - 0.4f, -20.0f);
            Vec3 step = velocity * 0.02f + Vec3(0, rise * 0.02f, 0);
            if (hero.mover->isGrounded && rise <= 0) step.y -= std::max(0.3f, Length(Vec3(step.x, 0, step.z)));
            hero.mover->Move(step);
            ASSERT_FALSE(Embedded(world, hero)) << "move " << i;
        }
    }
}

TEST(CharacterController, ReportsHitsToEveryBehaviourOnItsObject) {
    TestWorld world;
    AddFloor(world);
    SceneObject& wall = AddBox(world, {2, 1.5f, 0}, {0.5f, 3, 4});
    Hero hero = AddHero(world, {0, 0.1f, 0});
    auto* second = hero.object->AddComponent<HitRecorder>();
    world.Step();
    int flags = hero.mover->Move({3, 0, 0});
    EXPECT_EQ(flags, CollisionFlags::Sides);
    ASSERT_EQ(hero.hits->hits.size(), 1u);
    const MoverHit& hit = hero.hits->hits[0];
    EXPECT_EQ(&hit.collider->Object(), &wall);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_NEAR(hit.point.x, 1.75f, 1e-3f);
    EXPECT_NEAR(hit.moveDirection.x, 1, 1e-5f);
    EXPECT_NEAR(hit.moveLength, 1.75f - 0.5f - hero.mover->skinWidth, 1e-3f);
    EXPECT_EQ(second->hits.size(), 1u);
    EXPECT_NEAR(hero.mover->velocity.x, hit.moveLength / world.runtime.Time().deltaTime, 1e-2f);
}

} // namespace
} // namespace tq
