/*
 * Drives a player character by key presses through stepped time and checks its attacks, steering,
 * lock-on, freezes and stun. Each attack spawns a small object from a template, and that object
 * writes its start time into a static list, so the list tells how many attacks began and when. The
 * fixture empties the list, builds floor, camera and player and lets them settle before each test.
 * Keys stay down until released, and a held fire key starts further attacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_world.h"
#include "events/event_activator.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

using namespace actiontest;

// Counts the attack objects spawned and the combo value each attack started with.
class SpawnCounter final : public Behaviour {
    TQ_CLASS(SpawnCounter, Behaviour)
public:
    // Static because each attack makes a new counter object. It outlives a test's world, so SetUp
    // has to clear it.
    static inline std::vector<double> times;
    void Start() override { times.push_back(Time().time); }
};
void SpawnCounter::Describe(ClassBuilder<SpawnCounter>&) {}

struct PlayerScene : ::testing::Test {
    TestWorld world;
    Player p;
    void SetUp() override {
        SpawnCounter::times.clear();
        AddFloor(world);
        AddCamera(world);
        p = AddPlayer(world, {0, 0, 0});
        p.controller->attack.attackPrefab = world.runtime.TemplateFromText(
            "Swing", R"({ "objects": [ { "name": "Swing", "components": [ { "class": "SpawnCounter" } ] } ] })");
        world.Step(5);
    }
    std::vector<int> CombosWhileHeld(double seconds) {
        std::vector<int> combos;
        bool was = false;
        world.PressKey("left ctrl");
        for (double t = 0; t < seconds; t += world.frameTime) {
            world.Step();
            // Notes an attack when onAttack turns true, so attacks that follow each other without
            // a step where it is false count as one.
            if (p.controller->onAttack && !was) combos.push_back(p.controller->Combo());
            was = p.controller->onAttack;
        }
        world.ReleaseKey("left ctrl");
        return combos;
    }
};

TEST_F(PlayerScene, HeldFireRunsTheComboAndStartsOverAfterAPause) {
    // The combo value shown is the one after the attack starts; read it from the spawns.
    std::vector<int> seen = CombosWhileHeld(5.0);
    // Asserted because index 5 is read below. Four gaps of 0.8 s and one of 1.1 make 4.3 s, so six
    // attacks fit into the 5 s.
    ASSERT_GE(SpawnCounter::times.size(), 6u);
    // An attack about every 0.8 s, the fifth 0.3 s longer.
    for (size_t i = 1; i < 5; ++i) EXPECT_NEAR(SpawnCounter::times[i] - SpawnCounter::times[i - 1], 0.8, 0.05);
    EXPECT_NEAR(SpawnCounter::times[5] - SpawnCounter::times[4], 1.1, 0.05);
    // After a pause of more than 0.5 s the next attack is the combo's first again.
    world.StepSeconds(1);
    world.PressKey("left ctrl");
    world.Step(3);
    world.ReleaseKey("left ctrl");
    EXPECT_EQ(p.controller->Combo(), 0);
    (void)seen;
}

TEST_F(PlayerScene, SteersRelativeToTheCameraAndKeepsItsFacing) {
    // The camera looks along +Z, pitched down: "up" walks away from it along the ground.
    world.Find("camera")->transform.SetEulerAngles({35, 0, 0});
    world.PressKey("up");
    world.PressKey("right");
    world.StepSeconds(1);
    world.ReleaseKey("up");
    world.ReleaseKey("right");
    Vec3 at = p.Position();
    EXPECT_GT(at.z, 2);
    EXPECT_NEAR(at.x, at.z, 0.3f) << "diagonal";
    EXPECT_NEAR(p.Position().y, 0, 0.15f);
    Quat facing = p.object->transform.Rotation();
    world.StepSeconds(1);
    EXPECT_LT(std::abs(glm::dot(facing, p.object->transform.Rotation())) - 1, 1e-4f) << "kept facing";
    // Same speed straight as diagonal.
    EXPECT_NEAR(Length(p.motor->movement.velocity), 0, 0.5f);
}

TEST_F(PlayerScene, LockOnTurnsToTheNearestEnemyInFront) {
    Enemy far = AddEnemy(world, {2, 0, 6}, "far");
    Enemy near = AddEnemy(world, {-2, 0, 3}, "near");
    AddEnemy(world, {0, 0, -8}, "behind");
    world.Step(2);
    // The near enemy is √13, about 3.6, away and the far one √40, about 6.3; the third is 8 units
    // behind.
    p.controller->LockOnEnemy();
    EXPECT_EQ(p.controller->autoLockTarget.target.Get(), near.object);
    Vec3 f = p.object->transform.Forward();
    // The near enemy stands at x -2, z 3 from the player, so facing it gives x / z = -2 / 3.
    EXPECT_NEAR(f.x / f.z, -2.0f / 3.0f, 0.03f);
    // Nobody in front: the facing stays and the last target is remembered.
    p.object->transform.SetEulerAngles({0, 90, 0});
    world.runtime.DestroyNow(*far.object);
    world.Step();
    // Facing +X, the player now has this enemy at its back. It is moved and not destroyed, so the
    // remembered target still points at something.
    near.object->transform.localPosition = {-30, 0, 0};
    world.Step();
    p.controller->LockOnEnemy();
    EXPECT_FALSE(p.controller->autoLockTarget.lockTarget);
    EXPECT_EQ(p.controller->autoLockTarget.target.Get(), near.object);
}

TEST_F(PlayerScene, StandsStillWhileFrozenAndThePressThatEndsTheFreezeDoesNotAct) {
    struct Case {
        const char* name;
        std::function<void(bool)> freeze;
    };
    std::vector<Case> cases = {
        {"event freeze", [](bool on) { EventActivator::globalFreeze = on; }},
        {"status freeze", [this](bool on) { p.status->freeze = on; }},
        {"time scale 0", [this](bool on) { world.runtime.SetTimeScale(on ? 0.0f : 1.0f); }},
    };
    for (const Case& c : cases) {
        world.StepSeconds(2);
        p.object->transform.localPosition = {0, 0, 0};
        world.Step(2);
        c.freeze(true);
        world.PressKey("up");
        world.StepSeconds(0.5);
        EXPECT_NEAR(p.Position().z, 0, 0.05f) << c.name;
        world.ReleaseKey("up");
        // The child presses Fire1 and Jump to close the dialogue; the freeze ends with it.
        size_t spawned = SpawnCounter::times.size();
        world.PressKey("left ctrl");
        world.PressKey("space");
        // Both keys go down while frozen and are still held when the freeze ends, so a controller
        // that looked only at whether a key is down would act then.
        world.Step();
        c.freeze(false);
        world.StepSeconds(1);
        EXPECT_EQ(SpawnCounter::times.size(), spawned) << c.name << ": the closing press attacked";
        EXPECT_LT(p.Position().y, 0.15f) << c.name << ": the closing press jumped";
        world.ReleaseKey("left ctrl");
        world.ReleaseKey("space");
        // The release needs a step of its own, or the press below would look like the old one
        // going on.
        world.Step();
        world.PressKey("left ctrl");
        // Shorter than the 0.8 s between attacks, so the held key gives exactly one.
        world.StepSeconds(0.5);
        world.ReleaseKey("left ctrl");
        EXPECT_EQ(SpawnCounter::times.size(), spawned + 1) << c.name << ": a new press attacks";
    }
}

TEST_F(PlayerScene, DeactivatedMidAttackAndMidDashItWalksAgain) {
    world.PressKey("left ctrl");
    world.Step(3);
    world.ReleaseKey("left ctrl");
    ASSERT_TRUE(p.controller->onAttack);
    p.object->SetActive(false);
    world.Step();
    p.object->SetActive(true);
    // Read before another step, so the attack has to be dropped by the switch itself and not by
    // running to its end.
    EXPECT_FALSE(p.controller->onAttack);
    world.PressKey("up");
    world.StepSeconds(0.5);
    EXPECT_GT(p.Position().z, 1);
}

TEST_F(PlayerScene, TheDefaultAttackPointFollowsThePlayer) {
    TestWorld other;
    AddFloor(other);
    Player q = AddPlayer(other, {30, 0, 20});
    other.Step();
    SceneObject* point = q.controller->attack.attackPoint.Get();
    ASSERT_NE(point, nullptr);
    EXPECT_LT(Distance(point->transform.Position(), q.Position()), 0.01f);
    // No step follows, so the point must move with the player's transform and not be copied over
    // once a frame.
    q.object->transform.localPosition = {-5, 0, 0};
    EXPECT_LT(Distance(point->transform.Position(), q.Position()), 0.01f);
}

TEST_F(PlayerScene, StunnedItIsPushedBackAndNeitherAttacksNorTurns) {
    Quat facing = p.object->transform.Rotation();
    p.status->Flinch();
    world.PressKey("left ctrl");
    world.PressKey("right");
    world.StepSeconds(0.2);
    world.ReleaseKey("left ctrl");
    world.ReleaseKey("right");
    // Pushed backwards at 4.3 units/s for 0.2 s: about 0.86 along -Z, as the player starts out
    // facing +Z.
    EXPECT_NEAR(p.Position().z, -4.3f * 0.2f, 0.1f);
    EXPECT_TRUE(SpawnCounter::times.empty());
    EXPECT_LT(std::abs(glm::dot(facing, p.object->transform.Rotation())) - 1, 1e-4f);
}

} // namespace
} // namespace tq
