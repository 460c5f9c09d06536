/*
 * Checks how an enemy wakes, chases, bites, is stunned or frozen, and loses its player. The
 * fixture sets up a floor, a player with a status, and an enemy whose attack creates Bite objects.
 * Each test places the player, steps the world so the enemy can react, then reads its state or
 * position, the bites, or the player's health.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_world.h"
#include "events/event_activator.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

using namespace actiontest;

struct EnemyScene : ::testing::Test {
    TestWorld world;
    SceneObject* player = nullptr;
    Enemy e;
    void SetUp() override {
        AddFloor(world);
        player = &world.Create("player", "Player");
        // A centre 1 above the origin puts the origin at the capsule's foot, so y = 0 means
        // standing on the floor.
        player->AddComponent<CharacterController>()->center = {0, 1, 0};
        player->AddComponent<Status>();
        e = AddEnemy(world, {0, 0, 0});
        e.ai->attack.attackPrefab = HitTemplate(world, "Bite", 0.6f);
        SceneObject& mouth = world.Create("mouth");
        // As a child of the enemy, the attack point keeps its place 1 up and 1.2 ahead while the
        // enemy moves and turns.
        mouth.transform.SetParent(&e.object->transform, false);
        mouth.transform.localPosition = {0, 1, 1.2f};
        e.ai->attack.attackPoint = &mouth;
    }
    void PlacePlayer(Vec3 at) {
        player->transform.localPosition = at;
        world.Step();
    }
    // Destroyed objects can still be in the list, so they are left out of the count.
    int Bites() {
        int n = 0;
        for (const auto& o : world.runtime.Objects())
            if (o->name == "Bite" && !o->IsDestroyed()) ++n;
        return n;
    }
};

TEST_F(EnemyScene, WakesWithinRangeAndHeightAndGivesUpFarAway) {
    struct Case {
        Vec3 player;
        bool hurt;
        bool wakes;
    };
    // Unhurt, it wakes at 14 units but not at 15.5, and at a height of 3.5 but not 5. Hurt, it
    // wakes at 50 but not at 70.
    for (Case c : {Case{{0, 0, 14}, false, true}, Case{{0, 0, 15.5f}, false, false}, Case{{0, 5, 10}, false, false},
                   Case{{0, 3.5f, 10}, false, true}, Case{{0, 0, 50}, true, true}, Case{{0, 0, 70}, true, false}}) {
        // The cases share one enemy, so its state, target and place are reset; otherwise one
        // case's chase would carry into the next.
        e.object->transform.localPosition = {0, 0, 0};
        e.ai->followState = AiEnemy::AIState::Idle;
        e.ai->followTarget.Reset();
        e.status->health = c.hurt ? 99 : 100;
        PlacePlayer(c.player);
        world.Step(2);
        EXPECT_EQ(e.ai->followState == AiEnemy::AIState::Moving, c.wakes)
            << c.player.y << "," << c.player.z << (c.hurt ? " hurt" : "");
    }
    // A chase gives up at 40 units.
    e.status->health = 100;
    e.object->transform.localPosition = {0, 0, 0};
    e.ai->followState = AiEnemy::AIState::Moving;
    // The chase first runs with the player near, then the player jumps just past the limit.
    PlacePlayer({0, 0, 10});
    world.Step(2);
    PlacePlayer({0, 0, 41});
    world.Step(2);
    // Found by the last search within range; then out of range it goes idle.
    EXPECT_EQ(e.ai->followState, AiEnemy::AIState::Idle);
}

TEST_F(EnemyScene, ChasesLevelAndAttacksInRangeEvery08Seconds) {
    PlacePlayer({0, 0, 8});
    world.StepSeconds(1);
    EXPECT_GT(e.Position().z, 3);
    EXPECT_NEAR(e.Position().y, 0.08f, 0.1f) << "no gravity of its own, no climbing";
    world.StepSeconds(2);
    EXPECT_EQ(e.ai->followState, AiEnemy::AIState::Pausing);
    int hurt = 0;
    Status* ps = player->GetComponent<Status>();
    int before = ps->health;
    // Two attack intervals of 0.8 s, at 10 health a bite, give the 20 expected below.
    world.StepSeconds(1.6);
    hurt = before - ps->health;
    EXPECT_EQ(hurt, 20) << "two bites of 5 + 5";
}

TEST_F(EnemyScene, AStunDropsTheWindUpAndPushesBack) {
    PlacePlayer({0, 0, 1.5f});
    world.Step(2);
    // The stun must land during the wind-up, so the test stops here if no attack has begun.
    ASSERT_TRUE(e.ai->Attacking());
    float z = e.Position().z;
    e.status->Flinch();
    world.StepSeconds(0.25);
    EXPECT_EQ(Bites(), 0);
    // The player stands toward +Z, so a push away from it shows as a negative change.
    EXPECT_NEAR(e.Position().z - z, -0.86f, 0.15f);
    EXPECT_FALSE(e.ai->Attacking());
}

TEST_F(EnemyScene, ZeroAttackDelaysStayBoundedAndAFreezeStopsIt) {
    e.ai->attack.preAttackDelay = 0;
    e.ai->attack.attackDelay = 0;
    PlacePlayer({0, 0, 1.5f});
    // Enough health to outlast every attack in this second.
    player->GetComponent<Status>()->maxHealth = player->GetComponent<Status>()->health = 100000;
    world.StepSeconds(1);
    int hurt = 100000 - player->GetComponent<Status>()->health;
    // One second at 0.1 s spacing allows ten attacks and one at the start, 110 health in all; the
    // lower bound proves it still attacks.
    EXPECT_LE(hurt, 11 * 10) << "at most one attack per 0.1 s";
    EXPECT_GE(hurt, 5 * 10);
    EXPECT_TRUE(world.Logged("attacks are spaced"));
    EventActivator::globalFreeze = true;
    world.StepSeconds(0.5);
    EXPECT_EQ(e.ai->followState, AiEnemy::AIState::Idle);
    // The flag is shared by the whole process, so leaving it set would freeze later tests.
    EventActivator::globalFreeze = false;
}

TEST_F(EnemyScene, DeactivatedMidAttackItActsAgainAndADestroyedPlayerIsForgotten) {
    PlacePlayer({0, 0, 1.5f});
    world.Step(2);
    ASSERT_TRUE(e.ai->Attacking());
    // No step runs between off and on, so the switch itself must end the attack.
    e.object->SetActive(false);
    e.object->SetActive(true);
    EXPECT_FALSE(e.ai->Attacking());
    world.runtime.Destroy(*player);
    // The enemy keeps running after its target is gone, and the link must then read as empty.
    world.StepSeconds(1);
    EXPECT_FALSE(e.ai->followTarget);
}

} // namespace
} // namespace tq
