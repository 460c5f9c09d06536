/*
 * Checks damage, projectiles, healing, stun and the health bar, each on a few objects placed by
 * hand. AddTarget stands up a character with 100 health, Fire puts a hit or projectile into the
 * scene with its shooter's tag and damage, and stepping the world lets them meet. The tests then
 * look at the health left and at which objects still exist. Objects expected to disappear are
 * checked through a Link or a lookup by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/healing_item.h"
#include "action/health_bar.h"
#include "action/move_object.h"
#include "action_world.h"
#include "platform/engine/runtime.h"
#include "platform/ui/ui_image.h"

namespace tq {
namespace {

using namespace actiontest;

int CountNamed(TestWorld& world, const std::string& name) {
    // Objects already destroyed can still be in the list, so they are skipped.
    int n = 0;
    for (const auto& o : world.runtime.Objects())
        if (o->name == name && !o->IsDestroyed()) ++n;
    return n;
}

// A target: a mover with a Status, tagged as a side.
Status& AddTarget(TestWorld& world, Vec3 at, const char* tag, std::string name = "target") {
    SceneObject& o = world.Create(std::move(name), tag);
    o.transform.localPosition = at;
    o.AddComponent<CharacterController>()->center = {0, 1, 0};
    return *o.AddComponent<Status>();
}

SceneObject* Fire(TestWorld& world, const std::shared_ptr<ObjectTemplate>& t, Vec3 at, const char* shooter, int total,
                  Quat facing = Quat(1, 0, 0, 0)) {
    SceneObject* made = world.runtime.Instantiate(*t, at, facing);
    // The template must carry a BulletStatus, since the pointer is used unchecked. Tag and damage
    // are set before the next step, so they are in place when the first contact is handled.
    auto* b = made->GetComponent<BulletStatus>();
    b->shooterTag = shooter;
    b->totalDamage = total;
    return made;
}

TEST(Combat, AHitTakesAtLeastOneHealthFromTheOtherSideOnly) {
    struct Case {
        int total;
        const char* shooter;
        const char* targetTag;
        int healthAfter;
    };
    // Totals of 0, 1 and -7 each cost 1 health, 30 takes 100 down to 70, the same tag on both
    // sides costs nothing, and 500 stops at 0.
    for (Case c : {Case{0, "Player", "Enemy", 99}, Case{1, "Player", "Enemy", 99}, Case{-7, "Player", "Enemy", 99},
                   Case{30, "Enemy", "Player", 70}, Case{30, "Player", "Player", 100}, Case{30, "Enemy", "Enemy", 100},
                   Case{500, "Player", "Enemy", 0}}) {
        TestWorld world;
        Link<Status> s(&AddTarget(world, {0, 0, 0}, c.targetTag));
        world.Step();
        // Spawned already overlapping the mover, which has no rigid body either.
        Fire(world, HitTemplate(world, "Hit"), {0, 1, 0}, c.shooter, c.total);
        world.Step(3);
        // Brought to 0 the character has died and left the scene.
        if (c.healthAfter == 0) EXPECT_FALSE(s) << c.total;
        else EXPECT_EQ(s->health, c.healthAfter) << c.total << " " << c.shooter << " on " << c.targetTag;
    }
}

TEST(Combat, OneHitVolumeActsOnceAndOneDeathReplacesOnce) {
    TestWorld world;
    auto remains = world.runtime.TemplateFromText("Remains", R"({ "objects": [ { "name": "Remains" } ] })");
    Status& a = AddTarget(world, {0, 0, 0}, "Enemy", "a");
    Status& b = AddTarget(world, {0.9f, 0, 0}, "Enemy", "b");
    a.deadPrefab = remains;
    a.health = 10;
    world.Step();
    // Touches both enemies at once: it is used up by the first.
    auto hit = HitTemplate(world, "Hit", 1.2f);
    // Halfway between the two, 0.45 from each. Which one takes the 4 is left open, so the losses
    // are added up: 4 means one hit, 8 would mean both.
    Fire(world, hit, {0.45f, 1, 0}, "Player", 4);
    world.Step(3);
    EXPECT_EQ((100 - b.health) + (10 - a.health), 4);

    // Two killing hits in one step.
    a.health = 3;
    Fire(world, hit, {0, 1, 0.1f}, "Player", 50);
    Fire(world, hit, {0, 1, -0.1f}, "Player", 50);
    world.Step(3);
    EXPECT_EQ(CountNamed(world, "Remains"), 1);
    EXPECT_EQ(world.Find("a"), nullptr);
}

TEST(Combat, AFastProjectileDoesNotSkipAThinWall) {
    // At 20 units/s the shot moves 1 unit a step at 20 fps and 0.33 at 60. Both exceed the 0.25 of
    // wall and sphere together, so testing the stepped positions alone could miss the wall.
    for (float fps : {20.0f, 30.0f, 50.0f, 60.0f}) {
        TestWorld world({TQ_CONTENT_DIR}, 1 / fps);
        AddBox(world, {0, 1, 5}, {4, 4, 0.05f}, {}, "Wall");
        Status& behind = AddTarget(world, {0, 0, 8}, "Enemy");
        world.Step();
        auto t = world.runtime.TemplateFromText("Shot", R"({ "objects": [ { "name": "Shot", "components": [
            { "class": "SphereCollider", "radius": 0.1, "isTrigger": true },
            { "class": "BulletStatus" }, { "class": "MoveObject" } ] } ] })");
        SceneObject* shot = Fire(world, t, {0, 1, 0}, "Player", 10);
        Link<SceneObject> alive(shot);
        world.StepSeconds(1);
        EXPECT_FALSE(alive) << fps << " fps: used up by the wall";
        EXPECT_EQ(behind.health, 100) << fps << " fps";
    }
}

TEST(Combat, AProjectilePassesItsOwnSideAndUntaggedThings) {
    TestWorld world({TQ_CONTENT_DIR}, 1 / 50.0f);
    AddTarget(world, {0, 0, 3}, "Player", "friend");
    AddBox(world, {0, 1, 5}, {4, 4, 0.05f});
    // Standing last in the line, it can only lose health if the shot went through the friend at z
    // 3 and the box at z 5.
    Status& foe = AddTarget(world, {0, 0, 9}, "Enemy");
    world.Step();
    auto t = world.runtime.TemplateFromText("Shot", R"({ "objects": [ { "name": "Shot", "components": [
        { "class": "SphereCollider", "radius": 0.1, "isTrigger": true },
        { "class": "BulletStatus" }, { "class": "MoveObject" } ] } ] })");
    Fire(world, t, {0, 1, 0}, "Player", 10);
    world.StepSeconds(1);
    EXPECT_EQ(foe.health, 90);
    EXPECT_EQ(world.Find("friend")->GetComponent<Status>()->health, 100);
}

TEST(Combat, HealingIsCappedAndAPickupIsUsedOnce) {
    TestWorld world;
    Player p = AddPlayer(world, {0, 0, 0});
    AddFloor(world);
    p.status->health = 70;
    auto pickup = [&](Vec3 at) {
        SceneObject& item = world.Create("brush");
        item.transform.localPosition = at;
        auto* sphere = item.AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        item.AddComponent<HealingItem>()->amount = 20;
        return Link<SceneObject>(&item);
    };
    auto first = pickup({0, 1, 0});
    world.Step(3);
    EXPECT_EQ(p.status->health, 90);
    EXPECT_FALSE(first);
    // Two at once, then one more at full health: capped, and each is still used up.
    auto second = pickup({0, 1, 0.2f});
    // 90 + 20 stops at 100, and whichever pickup comes second adds nothing.
    auto third = pickup({0, 1, -0.2f});
    world.Step(3);
    EXPECT_EQ(p.status->health, 100);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    p.status->Healing(500);
    EXPECT_EQ(p.status->health, 100);
    // A non-player leaves it.
    Status& foe = AddTarget(world, {5, 0, 0}, "Enemy");
    foe.health = 10;
    auto fourth = pickup({5, 1, 0});
    world.Step(3);
    EXPECT_TRUE(fourth);
    EXPECT_EQ(foe.health, 10);
}

TEST(Combat, DamagePercentAndStun) {
    TestWorld world;
    Status& s = AddTarget(world, {0, 0, 0}, "Enemy");
    world.Step();
    // Percent damage comes off maxHealth. Taking all of it leaves 0 without dying; it is the next
    // call, with nothing left to take, that kills.
    s.DamagePercent(100);
    EXPECT_FALSE(s.dead);
    EXPECT_EQ(s.maxHealth, 0);
    s.DamagePercent(1);
    EXPECT_TRUE(s.dead);

    Status& t = AddTarget(world, {5, 0, 0}, "Enemy");
    world.Step();
    t.Flinch();
    world.StepSeconds(0.1);
    t.Flinch(); // does not extend the stun
    EXPECT_TRUE(t.flinch);
    // Now 0.22 s after the first flinch but only 0.12 s after the second: the stun has run out on
    // the first one's clock.
    world.StepSeconds(0.12);
    EXPECT_FALSE(t.flinch);
    // Deactivated mid-stun: the stun does not stay on for good.
    t.Flinch();
    world.Step();
    // Checked without a step: deactivating clears the flag by itself.
    t.Object().SetActive(false);
    EXPECT_FALSE(t.flinch);
}

TEST(Combat, HealthBarEasesAFullBarPerRealSecondAndLeavesWithThePlayer) {
    TestWorld world;
    Player p = AddPlayer(world, {0, 0, 0});
    SceneObject& bar = world.Create("bar");
    auto* image = bar.AddComponent<UiImage>();
    auto* hb = bar.AddComponent<HealthBar>();
    hb->hpBar = image;
    world.Step();
    p.status->health = 50;
    // Scaled time stands still, so the easing has to run on real time: 1 - 0.2 = 0.8, then the
    // remaining 0.3 within the next 0.8 s.
    world.runtime.SetTimeScale(0);
    world.Step(10); // 0.2 real seconds
    EXPECT_NEAR(image->fillAmount, 0.8f, 0.001f);
    world.Step(40);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    p.status->maxHealth = 0; // no division by zero
    world.Step();
    EXPECT_FALSE(std::isnan(image->fillAmount));
    world.runtime.Destroy(*p.object);
    world.Step(2);
    EXPECT_EQ(world.Find("bar"), nullptr);
}

} // namespace
} // namespace tq
