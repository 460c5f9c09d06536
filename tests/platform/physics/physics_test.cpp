/*
 * Checks the physics world by what reaches behaviours, what queries return and where bodies end
 * up. Probes attached to objects write each callback as a line of text into one journal, which the
 * fixture points at its own notes for the length of a test, so that a test can count contacts or
 * compare their order. Most tests build a scene from boxes and balls, step the world, change a
 * transform, a collider or the active state, and look again. Several query right after such a
 * change with no step between, so the order of changes, queries and steps matters in them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/model.h"
#include "support/test_world.h"

namespace tq {
namespace {

// A global, because probes have no other way to reach the fixture's notes. It is null outside a
// test, and lines written then are dropped.
std::vector<std::string>* contactJournal = nullptr;
void NoteContact(std::string what) {
    if (contactJournal) contactJournal->push_back(std::move(what));
}

// Writes its physics callbacks and frame points to the contactJournal.
class ContactProbe : public Behaviour {
    TQ_CLASS(ContactProbe, Behaviour)
public:
    // The two frame points serve as marks in the journal, showing on which side of them a contact
    // callback ran.
    void FixedUpdate() override { NoteContact("fixed"); }
    void Update() override { NoteContact("update"); }
    // The receiver's name comes first, then the word, then the other object, so the two sides of
    // one contact give different lines when both carry a probe.
    void OnTriggerEnter(Collider& other) override {
        NoteContact(Object().name + " trigger " + other.Object().name);
        ++triggers;
    }
    void OnCollisionEnter(const Collision& collision) override {
        NoteContact(Object().name + " collision " + collision.collider->Object().name);
        // Kept as a copy for checks after the run, when the callback's argument is gone.
        collisions.push_back(collision);
    }
    int triggers = 0;
    std::vector<Collision> collisions;
};

void ContactProbe::Describe(ClassBuilder<ContactProbe>&) {}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { contactJournal = &notes; }
    // Runs before the members are destroyed, so callbacks that come while the world is taken down
    // find no journal to write to.
    void TearDown() override { contactJournal = nullptr; }

    // The position is the centre and the size the full extent, so a floor 1 m thick at y = -0.5
    // has its top at 0.
    SceneObject& Box(std::string name, Vec3 position, Vec3 size, bool trigger = false) {
        SceneObject& o = world.Create(std::move(name));
        o.transform.localPosition = position;
        auto* box = o.AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    SceneObject& Ball(std::string name, Vec3 position, float radius = 0.25f) {
        SceneObject& o = world.Create(std::move(name));
        o.transform.localPosition = position;
        o.AddComponent<SphereCollider>()->radius = radius;
        return o;
    }
    // Counts whole lines that are equal, not parts of lines.
    long Count(const std::string& what) const { return std::count(notes.begin(), notes.end(), what); }

    std::vector<std::string> notes;
    TestWorld world;
};

TEST_F(PhysicsTest, AFallingBodyEntersATriggerAndHitsTheFloorOnceEach) {
    SceneObject& floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject& zone = Box("zone", {0, 1.5f, 0}, {2, 1, 2}, /*trigger=*/true);
    SceneObject& ball = Ball("ball", {0, 4, 0});
    ball.AddComponent<RigidBody>();
    auto* floorProbe = floor.AddComponent<ContactProbe>();
    zone.AddComponent<ContactProbe>();
    auto* ballProbe = ball.AddComponent<ContactProbe>();

    // The ball's lowest point starts 3.75 m above the floor, a fall of about 0.9 s, so most of the
    // 3 s is left for it to come to rest.
    world.StepSeconds(3);
    EXPECT_EQ(Count("zone trigger ball"), 1);
    EXPECT_EQ(Count("ball trigger zone"), 1);
    EXPECT_EQ(Count("floor collision ball"), 1);
    EXPECT_EQ(Count("ball collision floor"), 1);
    EXPECT_EQ(Count("zone collision ball") + Count("ball collision zone"), 0) << "triggers do not collide";
    // The ball came to rest on the floor and its transform shows it.
    EXPECT_NEAR(ball.transform.Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(Length(ball.GetComponent<RigidBody>()->velocity), 0, 0.05f);
    // Stops the test before the first element is read if there is none.
    ASSERT_EQ(ballProbe->collisions.size(), 1u);
    EXPECT_NEAR(ballProbe->collisions[0].normal.y, 1, 1e-3f) << "normals point toward the receiver";
    // The same contact seen from the floor has its normal turned round.
    EXPECT_NEAR(floorProbe->collisions[0].normal.y, -1, 1e-3f);
    // The ball reaches the floor at roughly 8.6 m/s, so -3 only checks the sign and that the speed
    // is the one from before the impact, not after it.
    EXPECT_LT(ballProbe->collisions[0].relativeVelocity.y, -3) << "the ball was falling onto the floor";
    EXPECT_NEAR(ballProbe->collisions[0].point.y, 0, 0.1f);
}

TEST_F(PhysicsTest, CallbacksComeInsideThePhysicsStepAfterTheSimulation) {
    Box("zone", {0, 0, 0}, {2, 2, 2}, true).AddComponent<ContactProbe>();
    // The ball's lowest point is at 1.15 and the zone's top at 1, so it is still outside during
    // the first step.
    SceneObject& ball = Ball("ball", {0, 1.4f, 0});
    ball.AddComponent<RigidBody>();
    world.Step();
    notes.clear();
    // Falling from 1.15 above the zone's top takes a few steps; each frame is one step.
    for (int i = 0; i < 30 && Count("zone trigger ball") == 0; ++i) {
        // Emptied before each frame, so at the end the notes hold only the frame in which the
        // contact came.
        notes.clear();
        world.Step();
    }
    // Compares the complete list, so a callback after Update, or a second one in the same frame,
    // fails as well.
    EXPECT_EQ(notes, (std::vector<std::string>{"fixed", "zone trigger ball", "update"}));
}

TEST_F(PhysicsTest, ContactsStartAgainAfterPartingOrReactivation) {
    SceneObject& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.AddComponent<ContactProbe>();
    SceneObject& mover = Ball("mover", {5, 0, 0});
    mover.AddComponent<RigidBody>()->isKinematic = true;
    world.Step();
    // Steps twice after each jump, giving the contact time to start or end before the next one.
    auto place = [&](float x) {
        mover.transform.localPosition.x = x;
        world.Step(2);
    };
    place(0.5f); // kinematic bodies move by their transform
    // Still inside the zone: moving within it must not start the contact again.
    place(0.6f);
    EXPECT_EQ(Count("zone trigger mover"), 1);
    place(5);
    place(0);
    EXPECT_EQ(Count("zone trigger mover"), 2);
    // Switched off and on around a visitor that stays put, which counts as a new contact without
    // any parting.
    zone.SetActive(false);
    world.Step();
    zone.SetActive(true);
    world.Step(2);
    EXPECT_EQ(Count("zone trigger mover"), 3);
}

// Many movers at once, half of them standing still between moves: each touch of the
// floor and each pass through the zone starts once, however many touch in one step.
TEST_F(PhysicsTest, ManyMoversStartEachTouchOnceWhetherMovingOrStandingBetweenMoves) {
    Box("floor", {0, -0.5f, 0}, {40, 1, 400}).AddComponent<ContactProbe>();
    Box("zone", {2, 1, 0}, {1, 2, 400}, true).AddComponent<ContactProbe>();
    constexpr int kHeroes = 80;
    std::vector<CharacterController*> movers;
    for (int i = 0; i < kHeroes; ++i) {
        SceneObject& hero = world.Create("hero" + std::to_string(i), "Player");
        // Spreads the heroes from z = -80 to 78 at 2 m apart, so they never meet each other.
        hero.transform.localPosition = {0, 0.1f, static_cast<float>(i * 2 - kHeroes)};
        movers.push_back(hero.AddComponent<CharacterController>());
        movers.back()->center = {0, 1, 0};
    }
    for (int frame = 0; frame < 150; ++frame) {
        for (int i = 0; i < kHeroes; ++i) {
            // Both halves cover the same way, 0.05 per frame or 0.25 every fifth frame, which
            // makes 7.5 m in 150 frames. The second half goes through steps without a move, where
            // a contact must not be taken as ended.
            if (i % 2 == 0) movers[static_cast<size_t>(i)]->Move({0.05f, -0.3f, 0});
            else if (frame % 5 == 0) movers[static_cast<size_t>(i)]->Move({0.25f, -0.3f, 0});
        }
        world.Step();
    }
    for (int i = 0; i < kHeroes; ++i) {
        std::string hero = "hero" + std::to_string(i);
        // The zone ends at x = 2.5, so past 3.5 the capsule has left it completely and the count
        // below covers a full pass.
        EXPECT_GT(movers[static_cast<size_t>(i)]->GetTransform().Position().x, 3.5f) << hero << " crossed the zone";
        EXPECT_EQ(Count("floor collision " + hero), 1) << hero;
        EXPECT_EQ(Count("zone trigger " + hero), 1) << hero;
    }
}

// Destroys whatever enters it, from inside the callback.
class Eater : public Behaviour {
    TQ_CLASS(Eater, Behaviour)
public:
    // DestroyNow takes the object away while contacts are still being handed out, which is the
    // situation the test below needs.
    void OnTriggerEnter(Collider& other) override { World().DestroyNow(other.Object()); }
};

void Eater::Describe(ClassBuilder<Eater>&) {}

TEST_F(PhysicsTest, AnObjectDestroyedInACallbackHearsNoMore) {
    SceneObject& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.AddComponent<Eater>();
    SceneObject& crumb = Ball("crumb", {0, 0, 0});
    // Without gravity the crumb stays in the zone, so the contact does not depend on a fall.
    crumb.AddComponent<RigidBody>()->useGravity = false;
    crumb.AddComponent<ContactProbe>();
    world.Step(3);
    EXPECT_EQ(world.Find("crumb"), nullptr);
    // The same contact is also due to the crumb's own probe, but the crumb is gone by then and
    // must not be called.
    EXPECT_EQ(Count("crumb trigger zone"), 0);
}

TEST_F(PhysicsTest, RaycastLinecastAndOverlapFindTheRightObjects) {
    // Along the x axis the zone covers 0.75 to 1.25, the near ball 1.5 to 2.5, the wall 4.5 to
    // 5.5, and the far ball sits at 20. The expected distances below come from these edges.
    SceneObject& wall = Box("wall", {5, 0, 0}, {1, 4, 4});
    wall.tag = "Wall";
    SceneObject& near = Ball("near", {2, 0, 0}, 0.5f);
    SceneObject& zone = Box("zone", {1, 0, 0}, {0.5f, 1, 1}, true);
    Ball("far", {20, 0, 0});
    world.Step();
    PhysicsWorld& physics = world.runtime.Physics();

    auto hit = physics.Raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &zone) << "queries see triggers unless told not to";
    // The direction has length 2 but the hit distance is still 1.5, so distances are in metres and
    // not in multiples of the direction.
    hit = physics.Raycast({0, 0, 0}, {2, 0, 0}, 100, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &near);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 1.4f, QueryTriggers::Ignore)) << "beyond the reach";
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";

    // From inside the near ball the ray does not see it, and meets the wall.
    hit = physics.Raycast({2, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->tag, "Wall");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    // Runs through the gap between the ball's edge at 2.5 and the wall's face at 4.5, so it finds
    // nothing.
    EXPECT_FALSE(physics.Linecast({2.6f, 0, 0}, {4.4f, 0, 0}));
    // Cast backwards, it meets the wall's far face at 5.5, whose normal points along +x.
    hit = physics.Linecast({10, 0, 0}, {2.6f, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &wall);
    EXPECT_NEAR(hit->normal.x, 1, 1e-3f);

    // The sphere covers x from 0.9 to 2.1 and so reaches both the zone and the near ball. The near
    // ball was created first and is therefore expected first.
    std::vector<Collider*> found = physics.OverlapSphere({1.5f, 0, 0}, 0.6f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->Object(), &near) << "in the order they joined";
    EXPECT_EQ(&found[1]->Object(), &zone);
    EXPECT_EQ(physics.OverlapSphere({1.5f, 0, 0}, 0.6f, QueryTriggers::Ignore).size(), 1u);
    EXPECT_TRUE(physics.OverlapSphere({10, 0, 0}, 1).empty());

    // Moving a static collider's transform moves it for the next frame's queries.
    wall.transform.localPosition = {0, 10, 0};
    world.Step();
    // Read without a check for a hit, since the far ball remains in the ray's path.
    EXPECT_NE(physics.Raycast({2, 0, 0}, {1, 0, 0})->object, &wall);
    EXPECT_EQ(physics.Raycast({0, 0, 0}, {0, 1, 0})->object, &wall);
    // Deactivated colliders are out of the world.
    near.SetActive(false);
    // No step comes after SetActive, so the query has to respect it at once.
    EXPECT_EQ(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, QueryTriggers::Ignore)->object->name, "far");
}

TEST_F(PhysicsTest, MeshCollidersComeFromListsOrAModel) {
    // The ten indices hold two good triangles, one that names vertex 9 where only four exist, and
    // a single index left over. The good two must still work, and the faults must be named in the
    // log.
    world.Load(R"({ "objects": [
        { "id": "ramp", "position": [0, 1, 0], "scale": [2, 1, 2],
          "components": [ { "class": "MeshCollider", "vertices": [[-1, 0, -1], [1, 0, -1], [-1, 0, 1], [1, 1, 1]],
                            "triangles": [0, 2, 1, 1, 2, 3, 0, 9, 1, 4] } ] } ] })");
    auto model = std::make_shared<Model>();
    model->parts.push_back({});
    model->parts[0].mesh.positions = {{5, 0, -1}, {7, 0, -1}, {5, 0, 1}};
    // This order of the corners makes the triangle face up, which the normal check at the end of
    // the test relies on.
    model->parts[0].mesh.indices = {0, 2, 1};
    SceneObject& floor = world.Create("floor");
    floor.AddComponent<MeshCollider>()->model = model;
    world.Step();
    EXPECT_NE(world.LogText().find("MeshCollider on 'ramp': 1 triangles name missing vertices and 1 indices"),
              std::string::npos)
        << world.LogText();
    PhysicsWorld& physics = world.runtime.Physics();
    auto hit = physics.Raycast({-1, 5, -1}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "ramp");
    EXPECT_NEAR(hit->point.y, 1, 1e-4f) << "placed by the transform";
    // Scaling by 2 puts x = z = 1.5 at 0.75 in the mesh's own frame. The second triangle rises as
    // (x + z) / 2, giving 0.75, and the position adds 1.
    EXPECT_NEAR(physics.Raycast({1.5f, 5, 1.5f}, {0, -1, 0})->point.y, 1.75f, 1e-3f)
        << "scaled: the far corner is at x = 2";
    hit = physics.Raycast({5.5f, 5, -0.5f}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &floor);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
}

TEST_F(PhysicsTest, RigidBodySettings) {
    struct Case {
        const char* name;
        // Applied right after the body is added and before the first step, so the settings hold
        // for the whole second.
        void (*setup)(RigidBody&);
        float (*expectedY)();
    };
    const Case cases[] = {
        {"falls", [](RigidBody&) {}, [] { return 10 - 0.5f * 9.81f * 1.0f; }},
        {"kinematic stays", [](RigidBody& b) { b.isKinematic = true; }, [] { return 10.0f; }},
        {"no gravity floats", [](RigidBody& b) { b.useGravity = false; }, [] { return 10.0f; }},
        {"velocity carries it",
         [](RigidBody& b) {
             b.useGravity = false;
             b.velocity = {0, 2, 0};
         },
         [] { return 12.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so bodies from earlier cases cannot touch this one.
        TestWorld w;
        SceneObject& o = w.Create("body");
        o.transform.localPosition = {0, 10, 0};
        o.AddComponent<SphereCollider>();
        c.setup(*o.AddComponent<RigidBody>());
        w.StepSeconds(1);
        EXPECT_NEAR(o.transform.Position().y, c.expectedY(), 0.15f);
    }
}

TEST_F(PhysicsTest, AMoverWalkingIntoATriggerAndAnObjectStartsEachOnce) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("zone", {2, 1, 0}, {1, 2, 2}, true).AddComponent<ContactProbe>();
    Box("crate", {5, 1, 0}, {1, 2, 2}).AddComponent<ContactProbe>();
    SceneObject& hero = world.Create("hero", "Player");
    hero.transform.localPosition = {0, 0.1f, 0};
    auto* mover = hero.AddComponent<CharacterController>();
    mover->center = {0, 1, 0};
    for (int i = 0; i < 150; ++i) {
        // Asks for 7.5 m in all, but the crate's face at 4.5 stops the hero near x = 3.9. That
        // leaves about 70 moves spent pressing against it.
        mover->Move({0.05f, -0.3f, 0});
        world.Step();
    }
    EXPECT_EQ(Count("zone trigger hero"), 1);
    EXPECT_EQ(Count("crate collision hero"), 1) << "pressed against the crate for many steps";
    EXPECT_EQ(Count("floor collision hero"), 0) << "the floor has no probe";
}

// Deactivated static colliders stay in Bullet out of every filter; these are the ways
// such a collider could still be met.
TEST_F(PhysicsTest, ADeactivatedFloorHoldsNothingAndComesBackWhereItIsNow) {
    SceneObject& floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    SceneObject& ball = Ball("ball", {0, 0.25f, 0});
    ball.AddComponent<RigidBody>();
    world.StepSeconds(1);
    ASSERT_NEAR(ball.transform.Position().y, 0.25f, 0.02f) << "resting";

    // Off and on within one frame: the resting ball keeps its floor.
    floor.SetActive(false);
    // No step runs between the two calls, so the ball must not lose its support.
    floor.SetActive(true);
    world.StepSeconds(1);
    EXPECT_NEAR(ball.transform.Position().y, 0.25f, 0.02f);

    PhysicsWorld& physics = world.runtime.Physics();
    floor.SetActive(false);
    // The ray may still hit the ball, so only a hit on the floor itself counts as a failure.
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 100, QueryTriggers::Ignore) &&
                 physics.Raycast({0, 5, 0}, {0, -1, 0}, 100, QueryTriggers::Ignore)->object == &floor);
    for (Collider* c : physics.OverlapSphere({0, -0.5f, 0}, 1)) EXPECT_NE(&c->Object(), &floor);
    world.StepSeconds(0.5);
    EXPECT_LT(ball.transform.Position().y, -0.5f) << "woken, it fell through the inactive floor";

    // Moved and widened while inactive, it is found there and holds the ball again.
    floor.transform.localPosition = {0, -3, 0};
    // Both the place and the size change while the floor is off, so neither can be taken from what
    // was known before.
    floor.GetComponent<BoxCollider>()->size = {40, 1, 40};
    // At x = 10 the ball is beyond the old floor, which ended at x = 2, so only the new size can
    // hold it. Its falling speed is cleared next so that it starts afresh.
    ball.transform.localPosition = {10, -1, 0};
    ball.GetComponent<RigidBody>()->velocity = Vec3(0);
    floor.SetActive(true);
    // Asked before any step: switching the floor on must bring in its new place and size at once.
    // The top is at -3 + 0.5 = -2.5.
    auto hit = physics.Raycast({15, 5, 0}, {0, -1, 0}, 100, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &floor);
    EXPECT_NEAR(hit->point.y, -2.5f, 1e-3f);
    world.StepSeconds(2);
    EXPECT_NEAR(ball.transform.Position().y, -2.25f, 0.05f);
}

TEST_F(PhysicsTest, ATriggerTurnedOffAndOnInOneFrameReportsItsVisitorAgain) {
    SceneObject& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.AddComponent<ContactProbe>();
    SceneObject& visitor = Ball("visitor", {0, 0, 0});
    visitor.AddComponent<RigidBody>()->useGravity = false;
    world.Step(3);
    EXPECT_EQ(Count("zone trigger visitor"), 1);
    zone.SetActive(false);
    world.Step(2);
    EXPECT_EQ(Count("zone trigger visitor"), 1) << "an inactive trigger reports nothing";
    zone.SetActive(true);
    world.Step(2);
    EXPECT_EQ(Count("zone trigger visitor"), 2);
    // Off and on with no step between, so the simulation never ran without the zone, and yet the
    // visitor must be reported once more.
    zone.SetActive(false);
    zone.SetActive(true);
    world.Step(2);
    EXPECT_EQ(Count("zone trigger visitor"), 3);
}

TEST_F(PhysicsTest, AMoverWalksThroughADeactivatedWallAndStopsAtItWhenBack) {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject& wall = Box("wall", {3, 1, 0}, {1, 2, 4});
    SceneObject& hero = world.Create("hero", "Player");
    auto* mover = hero.AddComponent<CharacterController>();
    mover->center = {0, 1, 0};
    world.Step();
    auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // Forty moves ask for 4 m. With the wall's face at 2.5 the hero stops near 1.9; with
            // the wall off, the next forty take it past 5.5.
            mover->Move({0.1f, -0.1f, 0});
            world.Step();
        }
    };
    walk(40);
    const float stop = hero.transform.Position().x;
    EXPECT_NEAR(stop, 2.0f, 0.1f) << "stopped by the wall";
    wall.SetActive(false);
    walk(40);
    EXPECT_GT(hero.transform.Position().x, 5.5f) << "walked through";
    hero.transform.localPosition = {0, 0, 0};
    wall.SetActive(true);
    walk(40);
    // Compared with the first stop to within a millimetre, so the returned wall must stand exactly
    // where it did.
    EXPECT_NEAR(hero.transform.Position().x, stop, 1e-3f) << "stopped again";
}

// An object's colliders park and come back together, whatever changed while it was off.
TEST_F(PhysicsTest, AnObjectWithSeveralCollidersComesBackWhole) {
    PhysicsWorld& physics = world.runtime.Physics();
    // Looks straight down at the given x and counts triggers as well, since one of the post's
    // colliders is a trigger. Gives null when the ray meets nothing.
    auto hitAt = [&](float x) -> SceneObject* {
        auto hit = physics.Raycast({x, 10, 0}, {0, -1, 0}, 100, QueryTriggers::Hit);
        return hit ? hit->object : nullptr;
    };
    SceneObject& post = Box("post", {0, 0, 0}, {1, 1, 1});
    auto* halo = post.AddComponent<SphereCollider>();
    // The sphere sits 4 m to the side of the box on the same object, so a ray at one x finds one
    // collider and not the other.
    halo->center = {4, 0, 0};
    halo->radius = 0.5f;
    halo->isTrigger = true;
    world.Step();
    ASSERT_EQ(hitAt(0), &post);
    ASSERT_EQ(hitAt(4), &post);

    struct Case {
        const char* what;
        void (*change)(SceneObject&);
        float x;    // where the object is found again
        float gone; // where it no longer is
    };
    // The cases share one post and build on each other, so their order matters. After the move to
    // x = 2 the sphere is at 6; grown to radius 3 it covers 3 to 9, hence 8.5; the added box then
    // lies at 2 - 6 = -4.
    const Case cases[] = {
        {"nothing changed", [](SceneObject&) {}, 4, 9},
        {"moved",
         [](SceneObject& o) {
             o.transform.localPosition = {2, 0, 0};
         },
         6, 0},
        {"a collider grown", [](SceneObject& o) { o.GetComponent<SphereCollider>()->radius = 3; }, 8.5f, 12},
        {"a collider added",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>()->center = {-6, 0, 0};
         },
         -4, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        post.SetActive(false);
        world.Step();
        c.change(post);
        world.Step();
        // Neither the change nor a step may bring back any collider while the post is off.
        EXPECT_EQ(hitAt(c.x), nullptr) << "inactive";
        post.SetActive(true);
        // Checked once before a step and again after one, so that the collider is there at once
        // and stays there.
        EXPECT_EQ(hitAt(c.x), &post);
        EXPECT_EQ(hitAt(c.gone), nullptr);
        world.Step();
        EXPECT_EQ(hitAt(c.x), &post);
    }
}

TEST_F(PhysicsTest, DestroyingAnInactiveColliderLeavesNothingBehind) {
    SceneObject& parent = Box("parent", {0, 0, 0}, {1, 1, 1});
    SceneObject& child = Box("child", {0, 2, 0}, {1, 1, 1});
    // The child goes inactive and is destroyed through its parent alone; the test never touches it
    // directly after this.
    child.transform.SetParent(&parent.transform);
    world.Step();
    parent.SetActive(false);
    world.Step();
    world.runtime.Destroy(parent);
    world.Step();
    PhysicsWorld& physics = world.runtime.Physics();
    // The ray passes through the places of both boxes, the child's at y = 2 and the parent's at 0.
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, -1, 0}));
    // A query finding nothing does not prove that bodies pass too, so a ball is dropped along the
    // same line. In one second it falls about 4.9 m from y = 3, well below -1.
    SceneObject& ball = Ball("ball", {0, 3, 0});
    ball.AddComponent<RigidBody>();
    world.StepSeconds(1);
    EXPECT_LT(ball.transform.Position().y, -1) << "nothing left to land on";
}

} // namespace
} // namespace tq
