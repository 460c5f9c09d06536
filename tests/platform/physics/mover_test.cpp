/*
 * Drives a character capsule through small hand-built scenes and checks where it ends, which
 * collision flags its moves return and which hits it reports. Helpers build the boxes, the floor
 * and the hero; Drive then makes one move per world step and gathers the results in a Walked,
 * which the table cases compare with distances worked out from the box faces. Each test builds its
 * scene and steps the world once before the first move. Later tests use seeded random clutter,
 * compare the mover with a direct MoveCapsule call, and change the world or the mover between
 * moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Writes down every hit its mover reports.
class HitRecorder : public Behaviour {
    TQ_CLASS(HitRecorder, Behaviour)
public:
    // Hits pile up over moves until a test clears them, so a test that wants one move's hits
    // either clears first, as Drive does, or makes a single move.
    void OnMoverHit(const MoverHit& hit) override { hits.push_back(hit); }
    std::vector<MoverHit> hits;
};

// Registers nothing with the builder: hits is filled by the callback alone.
void HitRecorder::Describe(ClassBuilder<HitRecorder>&) {}

// The position is the centre, the size is the full extent and the angles are in degrees. Each box
// is named "box", and GeometryCases relies on that name to find the floor before it adds anything
// else.
SceneObject& AddBox(TestWorld& world, Vec3 position, Vec3 size, Vec3 euler = Vec3(0)) {
    SceneObject& box = world.Create("box");
    box.transform.localPosition = position;
    box.transform.SetEulerAngles(euler);
    box.AddComponent<BoxCollider>()->size = size;
    return box;
}

// A 40 x 40 floor whose top is at y = 0.
void AddFloor(TestWorld& world) { AddBox(world, {0, -0.5f, 0}, {40, 1, 40}); }

// Plain pointers into the world that made them, so a Hero must not outlive its TestWorld. Copying
// one copies the handles, not the character.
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
    // Half of the height 2, so the capsule spans y = 0 to 2 above the origin. Foot, Embedded and
    // Clearance all take the origin as the lowest point; a test that changes the height must move
    // the centre too.
    mover->center = {0, 1, 0};
    auto* hits = object.AddComponent<HitRecorder>();
    return {&object, mover, hits};
}

// Whether any solid outside the hero reaches more than 5 mm into its capsule.
bool Embedded(TestWorld& world, const Hero& hero) {
    // The capsule is sampled as spheres strung along its axis, from one radius above the foot to
    // one radius below the top. With radius 0.5 and height 2 they sit at 0.5, 0.75, 1, 1.25 and
    // 1.5; the 1e-4 keeps the last one should rounding push y just past the end.
    const float r = hero.mover->radius;
    Vec3 foot = hero.Position();
    for (float y = r; y <= hero.mover->height - r + 1e-4f; y += 0.25f) {
        // The spheres are 5 mm smaller than the capsule, so a surface that merely touches it does
        // not count. Triggers are left out because they do not stop a mover.
        for (Collider* c :
             world.runtime.Physics().OverlapSphere(foot + Vec3(0, y, 0), r - 0.005f, QueryTriggers::Ignore)) {
            // The query may also find the hero's own colliders, which fill the same space and say
            // nothing about being stuck.
            if (&c->Object() != hero.object) return true;
        }
    }
    return false;
}

TEST(CharacterController, MovesThroughOpenSpaceAndRestsStillOnTheFloor) {
    TestWorld world;
    AddFloor(world);
    Hero hero = AddHero(world, {0, 1, 0});
    world.Step();
    // A fall under gravity-like moves comes to rest a skin above the floor.
    for (int i = 0; i < 50; ++i) hero.mover->Move({0, -0.2f, 0});
    // Fifty moves of 0.2 ask for 10 m of fall where the foot has only 1 m below it, so most of
    // them press on a floor already reached.
    EXPECT_NEAR(hero.Foot(), hero.mover->skinWidth, 0.01f);
    EXPECT_TRUE(hero.mover->isGrounded);
    EXPECT_EQ(hero.mover->collisionFlags, CollisionFlags::Below);
    // The comparison with this position is exact, without a tolerance: a mover that swaps between
    // two places a hair apart on alternate moves would fail it.
    Vec3 rest = hero.Position();
    for (int i = 0; i < 200; ++i) {
        hero.mover->Move({0, -0.3f, 0});
        world.Step();
        ASSERT_EQ(hero.Position(), rest) << "jitter at move " << i;
    }
    // Open space: the whole displacement.
    hero.object->transform.localPosition = {0, 5, 0};
    // The hero was lifted by writing its transform, so the move has to start from there and not
    // from where the last move ended: (0, 5, 0) plus the step gives (1, 5.5, -2). The grounded
    // state from the floor must be gone as well.
    EXPECT_EQ(hero.mover->Move({1, 0.5f, -2}), CollisionFlags::None);
    EXPECT_NEAR(Distance(hero.Position(), Vec3(1, 5.5f, -2)), 0, 1e-5f);
    EXPECT_FALSE(hero.mover->isGrounded);
}

// How far the capsule's surface is from a box collider, from points along its axis a
// millimetre apart (Bullet's own sphere tests round box edges by its margin).
float Clearance(const Hero& hero, const Collider* collider) {
    const auto* box = dynamic_cast<const BoxCollider*>(collider);
    // Other shapes are not measured. Returning the skin width makes the caller's comparison with
    // the skin hold for them.
    if (!box) return hero.mover->skinWidth;
    const Transform& t = box->GetTransform();
    // In the box's own frame its faces line up with the axes, so clamping a point to the half
    // extents gives the nearest point of the box. This takes the transform's position as the box
    // centre and ignores scale, which fits boxes from AddBox since it sets neither a collider
    // centre nor a scale.
    Quat inverse = glm::inverse(t.Rotation());
    Vec3 half = box->size * 0.5f;
    const float r = hero.mover->radius;
    float nearest = 1e9f;
    for (float y = r; y <= hero.mover->height - r + 1e-4f; y += 0.001f) {
        Vec3 local = Rotate(inverse, hero.Position() + Vec3(0, y, 0) - t.Position());
        // A point 2 m out along x from a box of half extent 0.5 clamps to 0.5, giving a distance
        // of 1.5. A point inside the box clamps to itself and gives 0.
        nearest = std::min(nearest, Length(local - glm::clamp(local, -half, half)));
    }
    // Distances so far are from the axis; taking off the radius turns them into a gap from the
    // surface. The result is negative when the capsule overlaps the box, and never goes below
    // minus the radius, however deep the overlap.
    return nearest - r;
}

// The flags each move reported, and the hits of the last move alone.
struct Walked {
    // flags and feet get one entry per move made, in step with each other, so an index names the
    // same move in both.
    std::vector<int> flags;
    std::vector<float> feet;
    std::vector<MoverHit> lastHits;
    // Gives 0 when no move was made, so an empty walk can be read without a check.
    int Last() const { return flags.empty() ? 0 : flags.back(); }
};

// Moves of `velocity` per second plus the downward press of a motor (unless `press` is
// off); `moves` holds the displacement of each move instead when it is not empty.
Walked Drive(TestWorld& world, Hero& hero, Vec3 velocity, int frames, bool press, const std::vector<Vec3>& moves) {
    Walked walked;
    // Turns a speed into a displacement per move: 3 m/s becomes 0.06 m, and 50 such moves ask for
    // 3 m.
    const float dt = 0.02f;
    // A list of moves sets the count by its own length; frames, velocity and press then have no
    // effect.
    int count = moves.empty() ? frames : static_cast<int>(moves.size());
    for (int i = 0; i < count; ++i) {
        Vec3 step = moves.empty() ? velocity * dt : moves[static_cast<size_t>(i)];
        // The press is at least as long as the level part of the step, so ground that falls away
        // by up to 45 degrees stays within reach. At 50 m/s the level part is 1 m per move, and
        // the press grows to 1 m with it.
        if (moves.empty() && press) step.y -= std::max(hero.mover->stepOffset, Length(Vec3(step.x, 0, step.z)));
        // Clearing before the move, not after, leaves the hits of the final move in the recorder
        // when the loop ends.
        hero.hits->hits.clear();
        walked.flags.push_back(hero.mover->Move(step));
        walked.feet.push_back(hero.Foot());
        world.Step();
        EXPECT_FALSE(Embedded(world, hero)) << "inside geometry after move " << i;
        // Ends the walk at the first overlap, so one failure is not repeated for each move that
        // follows. The Walked then holds fewer entries than the moves asked for.
        if (Embedded(world, hero)) break;
    }
    walked.lastHits = hero.hits->hits;
    return walked;
}

// Looks only at the last move: a surface brushed earlier in the walk does not count. Objects are
// told apart by name, so two of the same name look like one.
bool Touched(const Walked& w, const char* objectName) {
    for (const MoverHit& hit : w.lastHits)
        if (hit.collider->Object().name == objectName) return true;
    return false;
}

// The name is what Touched looks for, and it keeps the box from being taken for the floor.
SceneObject& AddNamedBox(TestWorld& world, const char* name, Vec3 position, Vec3 size, Vec3 euler = Vec3(0)) {
    SceneObject& box = AddBox(world, position, size, euler);
    box.name = name;
    return box;
}

// Each case checks, after its last move, that nothing overlaps the capsule, that every
// surface the last move touched is a skin away, the flags of that move, and its own end.
TEST(CharacterController, GeometryCases) {
    // build and expect are plain function pointers, so the lambdas in the table cannot capture and
    // work from their arguments alone. Cases that list moves leave velocity empty and frames at 0,
    // since Drive does not read them then.
    struct Case {
        const char* name;
        void (*build)(TestWorld&);
        Vec3 start;    // foot
        Vec3 velocity; // walked with a downward press
        int frames;
        int lastFlags; // of the last move
        void (*expect)(const Hero&, const Walked&);
        bool press = true;
        std::vector<Vec3> moves = {}; // in place of walking
    };
    const Case cases[] = {
        {"walks head-on into a wall",
         [](TestWorld& w) {
             // The near face is at 3 - 0.25 = 2.75. The walk asks for 3 m, but the centre can go
             // only as far as that face less the radius and the skin.
             AddNamedBox(w, "wall", {3, 1.5f, 0}, {0.5f, 3, 6});
         },
         {0, 0, 0},
         {3, 0, 0},
         50,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             EXPECT_TRUE(Touched(w, "wall"));
             EXPECT_TRUE(Touched(w, "floor"));
             EXPECT_NEAR(h.Position().x, 2.75f - 0.5f - h.mover->skinWidth, 2e-3f);
         }},
        {"slides along a wall walked into at 45 degrees",
         [](TestWorld& w) {
             AddNamedBox(w, "wall", {0, 1.5f, 3.25f}, {40, 3, 0.5f});
         },
         {0, 0.1f, 0},
         {3, 0, 3},
         100,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             // The walk asks for 6 m along both x and z. The wall's face at z = 3 may take away
             // only the z part; a mover that stopped dead on touching it would stay near x = 2.4.
             EXPECT_GT(h.Position().x, 4.0f) << "kept sliding along the wall";
             EXPECT_NEAR(h.Position().z, 3.0f - 0.5f - h.mover->skinWidth, 2e-3f);
             EXPECT_TRUE(Touched(w, "wall"));
         }},
        {"stops in an inside corner",
         [](TestWorld& w) {
             // Both near faces are at 3. The uneven velocity brings the hero to the side wall
             // first, so it must slide along that one before the second stops it too.
             AddNamedBox(w, "wall", {0, 1.5f, 3.25f}, {10, 3, 0.5f});
             AddNamedBox(w, "side", {3.25f, 1.5f, 0}, {0.5f, 3, 10});
         },
         {0, 0, 0},
         {3, 0, 2},
         100,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             EXPECT_NEAR(h.Position().x, 3 - 0.5f - h.mover->skinWidth, 2e-3f);
             EXPECT_NEAR(h.Position().z, 3 - 0.5f - h.mover->skinWidth, 2e-3f);
             EXPECT_TRUE(Touched(w, "wall"));
             EXPECT_TRUE(Touched(w, "side"));
         }},
        {"walks through a corridor wider than the capsule, sliding along one side",
         [](TestWorld& w) {
             // The inner faces are at -0.6 and 0.6, a gap of 1.2 for a capsule 1 m wide. The room
             // left beside it is barely more than a skin on each side. The walls end at z = 10 and
             // the walk asks for 13.2 m, so the last move is in the open and reports the floor
             // alone.
             AddNamedBox(w, "left", {-0.85f, 1.5f, 6}, {0.5f, 3, 8});
             AddNamedBox(w, "right", {0.85f, 1.5f, 6}, {0.5f, 3, 8});
         },
         {0, 0, 0},
         {0.3f, 0, 3},
         220,
         CollisionFlags::Below,
         [](const Hero& h, const Walked&) { EXPECT_GT(h.Position().z, 10.0f); }},
        {"stops at the mouth of a corridor narrower than the capsule",
         [](TestWorld& w) {
             // The inner faces are at -0.45 and 0.45, a gap of 0.9 that the 1 m capsule cannot
             // enter. It starts 0.05 off centre, so it meets one edge first and has to slide over
             // until it rests against both.
             AddNamedBox(w, "left", {-0.7f, 1.5f, 6}, {0.5f, 3, 8});
             AddNamedBox(w, "right", {0.7f, 1.5f, 6}, {0.5f, 3, 8});
         },
         {0.05f, 0, 0},
         {0, 0, 3},
         80,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             EXPECT_LT(h.Position().z, 2.0f);
             EXPECT_TRUE(Touched(w, "left"));
             EXPECT_TRUE(Touched(w, "right"));
         }},
        {"climbs a step lower than the step offset in one move",
         [](TestWorld& w) {
             AddNamedBox(w, "step", {3, 0.1f, 0}, {2, 0.2f, 4});
         },
         {0, 0.1f, 0},
         {2, 0, 0},
         100,
         CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             EXPECT_GT(h.Position().x, 3.0f);
             EXPECT_NEAR(h.Foot(), 0.2f + h.mover->skinWidth, 2e-3f);
             // A mover on the floor has its foot near 0.08 and one on the step near 0.28, so a
             // height between 0.1 and 0.25 would mean it was creeping up the edge over several
             // moves. The first five moves are skipped to let it settle from its start.
             for (size_t i = 5; i < w.feet.size(); ++i)
                 EXPECT_FALSE(w.feet[i] > 0.1f && w.feet[i] < 0.25f) << "half way up after move " << i;
         }},
        {"climbs a low step walking in a crease of the step and a wall",
         [](TestWorld& w) {
             AddNamedBox(w, "step", {3, 0.05f, 0}, {2, 0.1f, 4});
             // The wall's near face is at z = 0.8, leaving the hero only about 0.02 of room from
             // its start at z = 0.2. It is therefore pressed to the wall well before it reaches
             // the step at x = 2, and the step-up has to work with that second contact present.
             AddNamedBox(w, "wall", {3, 1.5f, 1.05f}, {8, 3, 0.5f});
         },
         {0, 0, 0.2f},
         {2, 0, 0.5f},
         100,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked&) {
             EXPECT_GT(h.Position().x, 3.0f);
             EXPECT_NEAR(h.Foot(), 0.1f + h.mover->skinWidth, 2e-3f);
         }},
        {"stops at a step higher than the step offset, on its side",
         [](TestWorld& w) {
             AddNamedBox(w, "step", {3, 0.225f, 0}, {2, 0.45f, 4});
         },
         {0, 0.1f, 0},
         {2, 0, 0},
         100,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             // The step's side is at x = 2, but the rounded bottom meets its top edge first: the
             // lower sphere's centre rides 0.58 above the floor and the edge is at 0.45, so the
             // hero stops roughly 0.57 short. The bound only rules out having ridden up.
             EXPECT_LT(h.Position().x, 2.0f - 0.2f);
             EXPECT_NEAR(h.Foot(), h.mover->skinWidth, 2e-3f);
             EXPECT_TRUE(Touched(w, "step"));
         }},
        // Slabs rotated about z rise toward +x from about x = 2.5.
        {"climbs a ramp under the slope limit, on the ground all the way",
         [](TestWorld& w) {
             AddNamedBox(w, "ramp", {3, 0, 0}, {10, 0.5f, 4}, {0, 0, 30});
         },
         {0, 0.1f, 0},
         {3, 0, 0},
         100,
         CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             // The ramp's top face is 1.5 m high at about x = 5.1, so most of the 6 m asked for
             // must really be climbed.
             EXPECT_GT(h.Foot(), 1.5f);
             EXPECT_TRUE(Touched(w, "ramp"));
             // Starts at the second move, since the first one still has to come down from the
             // start height.
             for (size_t i = 1; i < w.flags.size(); ++i)
                 EXPECT_EQ(w.flags[i] & CollisionFlags::Sides, 0) << "a wall at move " << i;
         }},
        {"stands at the foot of a ramp over the slope limit, on the floor",
         [](TestWorld& w) {
             AddNamedBox(w, "ramp", {3, 0, 0}, {10, 0.5f, 4}, {0, 0, 60});
         },
         {0, 0.1f, 0},
         {3, 0, 0},
         100,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             EXPECT_LT(h.Foot(), 0.35f);
             // The steep face meets the floor at about x = 2.71. The lower sphere, with its centre
             // 0.58 up, comes within a skin of that face near x = 2.38.
             EXPECT_LT(h.Position().x, 2.6f);
             EXPECT_NEAR(h.Foot(), h.mover->skinWidth, 2e-3f) << "stands on the floor, not wedged";
             EXPECT_TRUE(Touched(w, "ramp"));
             EXPECT_TRUE(Touched(w, "floor"));
         }},
        {"stands on ground steeper than the limit as on ground, sliding down it",
         [](TestWorld& w) {
             // The same slab as in the case above, but now the hero comes down on it from over x =
             // 3.5. What counted as a wall when walked into must count as ground when it is all
             // there is below.
             AddNamedBox(w, "ramp", {3, 0, 0}, {10, 0.5f, 4}, {0, 0, 60});
         },
         {3.5f, 2.5f, 0},
         {},
         0,
         CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             EXPECT_TRUE(Touched(w, "ramp"));
             EXPECT_LT(h.Position().x, 3.5f) << "slid down";
         },
         false,
         {{0, -0.5f, 0}, {0, -0.5f, 0}, {0, -0.5f, 0}, {0, -0.5f, 0}}},
        {"stops under a ceiling",
         [](TestWorld& w) {
             AddNamedBox(w, "ceiling", {0, 2.75f, 0}, {4, 0.5f, 4});
         },
         {0, 0.1f, 0},
         {},
         0,
         CollisionFlags::Above,
         [](const Hero& h, const Walked& w) {
             // The underside is at 2.5 and the head starts at 2.1, so 0.32 m is free before the
             // skin. The fourth move of 0.1 is the first to be cut short, and the other three keep
             // pushing without gaining height.
             EXPECT_NEAR(h.Foot() + h.mover->height, 2.5f - h.mover->skinWidth, 2e-3f);
             EXPECT_TRUE(Touched(w, "ceiling"));
         },
         false,
         {{0, 0.1f, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}}},
        {"lands from a fall",
         [](TestWorld&) {},
         {0, 3, 0},
         {},
         0,
         CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             // The four moves ask for 3.3 m of fall from a foot height of 3. The third reaches the
             // floor while also moving sideways, and the fourth presses on it.
             EXPECT_NEAR(h.Foot(), h.mover->skinWidth, 2e-3f);
             EXPECT_TRUE(h.mover->isGrounded);
             EXPECT_TRUE(Touched(w, "floor"));
         },
         false,
         {{0, -1, 0}, {0, -1, 0}, {0.5f, -1, 0}, {0, -0.3f, 0}}},
        {"a 50 m/s walk stops at a 0.1 m wall",
         [](TestWorld& w) {
             AddNamedBox(w, "wall", {5, 1.5f, 0}, {0.1f, 3, 4});
         },
         {0, 0.1f, 0},
         {50, 0, 0},
         10,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked&) {
             // Each move asks for 1 m, ten times the wall's thickness, so the wall has to be met
             // along the way. Its near face is at 4.95.
             EXPECT_NEAR(h.Position().x, 5 - 0.05f - 0.5f - h.mover->skinWidth, 2e-3f);
         }},
        {"a wall 400 m long stops it as well as a short one",
         [](TestWorld& w) {
             AddNamedBox(w, "wall", {3, 1.5f, 0}, {1, 3, 400});
             // The common floor reaches only to z = 20, so a longer one is laid under the start at
             // z = 150. Starting that far along puts the contact well away from the wall's centre.
             AddBox(w, {0, -0.5f, 0}, {40, 1, 400});
         },
         {0, 0, 150},
         {3, 0, 0},
         50,
         CollisionFlags::Sides | CollisionFlags::Below,
         [](const Hero& h, const Walked&) { EXPECT_NEAR(h.Position().x, 2.5f - 0.5f - h.mover->skinWidth, 2e-3f); }},
        {"starting inside a box ends outside it",
         [](TestWorld& w) {
             AddNamedBox(w, "block", {0.3f, 1, 0}, {2, 2, 2});
         },
         {0, 0.2f, 0},
         {},
         0,
         CollisionFlags::None,
         [](const Hero& h, const Walked&) {
             // The block spans x from -0.7 to 1.3 and z from -1 to 1, so from the axis at x = 0
             // the side at -0.7 is the nearest. A single zero move has to do the pushing, and the
             // flags stay None because being pushed out is not reported as a touch.
             EXPECT_NEAR(h.Position().x, -0.7f - 0.5f - h.mover->skinWidth, 2e-3f) << "out the nearest side";
         },
         false,
         {{0, 0, 0}}},
        {"many tiny moves into a wall never creep into the skin",
         [](TestWorld& w) {
             AddNamedBox(w, "wall", {1.2f, 1.5f, 0}, {0.5f, 3, 6});
         },
         {0, 0, 0},
         {},
         0,
         CollisionFlags::Sides,
         [](const Hero& h, const Walked& w) {
             EXPECT_NEAR(h.Position().x, 0.95f - 0.5f - h.mover->skinWidth, 2e-3f);
             int touching = 0;
             for (int f : w.flags) touching += f == CollisionFlags::Sides ? 1 : 0;
             // The wall's face is at 0.95, which leaves 0.37 m free, or 370 moves of 1 mm.
             // Allowing one more for rounding, the remaining 129 moves must each report the wall.
             EXPECT_GE(touching, 500 - 371) << "reported as soon as it touches";
         },
         false,
         std::vector<Vec3>(500, Vec3(0.001f, 0, 0))},
        {"stays grounded through zero moves",
         [](TestWorld&) {},
         {0, 0.5f, 0},
         {},
         0,
         CollisionFlags::Below,
         [](const Hero& h, const Walked& w) {
             EXPECT_TRUE(h.mover->isGrounded);
             // The first two moves land the hero; from index 2 on the moves are zero, and each
             // must still report the floor although nothing pushes down.
             for (size_t i = 2; i < w.flags.size(); ++i) EXPECT_EQ(w.flags[i], CollisionFlags::Below) << i;
         },
         false,
         {{0, -1, 0}, {0, -0.1f, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        AddFloor(world);
        // Must come before the case builds its own objects: at this point the floor is the one
        // object called "box", while a case may add another of that name.
        world.Find("box")->name = "floor";
        c.build(world);
        Hero hero = AddHero(world, c.start);
        world.Step();
        Walked walked = Drive(world, hero, c.velocity, c.frames, c.press, c.moves);
        EXPECT_EQ(walked.Last(), c.lastFlags);
        // Ties the hits to the geometry: a surface reported by the last move but not about a skin
        // away was either never reached or has been pressed into.
        for (const MoverHit& hit : walked.lastHits)
            EXPECT_NEAR(Clearance(hero, hit.collider), hero.mover->skinWidth, 2e-3f)
                << "from " << hit.collider->Object().name;
        c.expect(hero, walked);
    }
}

TEST(CharacterController, ANeverMovedMoverOnASlopeKeepsItsFirstLevelMotion) {
    TestWorld world;
    AddBox(world, {0, 0, 0}, {20, 1, 6}, {0, 0, 30});
    // Resting a skin above the ramp's top face, as a settled mover would.
    float top = 0.5f / std::cos(glm::radians(30.0f));
    // A round bottom on a slope touches beside its lowest point, so the foot hangs higher than the
    // skin alone would put it: 0.58 / cos 30 - 0.5 is about 0.17 above the face, measured straight
    // down.
    float lift = (0.5f + 0.08f) / std::cos(glm::radians(30.0f)) - 0.5f;
    Hero hero = AddHero(world, {0, top + lift, 0});
    world.Step();
    // Goes downhill, where 0.2 m of level motion drops about 0.115. The rest of the 0.3 press must
    // not turn into extra sliding along the slope, which would carry x beyond -0.2. No earlier
    // move has told the mover that it is on the ground.
    hero.mover->Move({-0.2f, -0.3f, 0});
    EXPECT_NEAR(hero.Position().x, -0.2f, 1e-3f);
    EXPECT_TRUE(hero.mover->isGrounded);
}

TEST(CharacterController, StandsStillOnAWalkableSlopeUnderDownwardMoves) {
    TestWorld world;
    // A 30 degree ramp rising toward +x, wide and long.
    AddBox(world, {0, 0, 0}, {20, 1, 6}, {0, 0, 30});
    Hero hero = AddHero(world, {0, 3, 0});
    world.Step();
    for (int i = 0; i < 60; ++i) hero.mover->Move({0, -0.3f, 0});
    // Without ground contact the rest position below would mean nothing, so the test stops here if
    // the hero has not settled.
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
    // Normals point from the surface toward the mover, so a ceiling's points down.
    EXPECT_NEAR(hero.hits->hits.back().normal.y, -1, 1e-3f);
    int down = hero.mover->Move({0.2f, -1, 0});
    EXPECT_EQ(down, CollisionFlags::Below);
    EXPECT_TRUE(hero.mover->isGrounded);
    // A level move has no downward part and does not report the floor it passes over, unlike the
    // zero moves in the table above.
    int side = hero.mover->Move({-5, 0, 0});
    EXPECT_EQ(side, CollisionFlags::None);
}

TEST(CharacterController, StartingInsideABoxEndsOutsideIt) {
    // One start is off centre, one is in the very middle, where the four sides are equally near,
    // and one has its axis just 0.1 inside a face. Only ending outside is asked, not on which
    // side.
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
    // The box now spans x from 0.1 to 1.1 and cuts 0.4 into the capsule standing at 0. The
    // assertion after the step confirms that overlap; without it the push-out would be tested on
    // nothing.
    box.transform.localPosition = {0.6f, 1, 0};
    world.Step();
    ASSERT_TRUE(Embedded(world, hero));
    hero.mover->Move({0, -0.3f, 0});
    EXPECT_FALSE(Embedded(world, hero));
    // The box's face is at 0.1, so the axis must be at -0.4 or further left for the capsule to
    // clear it.
    EXPECT_LT(hero.Position().x, 0.6f - 0.5f - 0.5f + 1e-3f);
}

TEST(CharacterController, NeverEndsAMoveInsideRandomClutter) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Fixed seeds make a failing scene and move come up again on the next run of the same
        // build.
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
            // The heading changes every 25 moves. Every hundredth move picks one up to 40 m/s per
            // axis, or 0.8 m in a single move; the others stay within 5.
            if (i % 25 == 0) velocity = Vec3(u(rng), 0, u(rng)) * (i % 100 == 0 ? 40.0f : 5.0f);
            // On the ground, every 37th move starts a jump at 6 m/s. In the air the speed drops by
            // 0.4 per move down to -20, so a long fall goes at 0.4 m per move.
            rise = hero.mover->isGrounded ? (i % 37 == 0 ? 6.0f : 0.0f) : std::max(rise - 0.4f, -20.0f);
            Vec3 step = velocity * 0.02f + Vec3(0, rise * 0.02f, 0);
            // The press is left out while rising, or it would cancel the jump on its first move.
            if (hero.mover->isGrounded && rise <= 0) step.y -= std::max(0.3f, Length(Vec3(step.x, 0, step.z)));
            hero.mover->Move(step);
            ASSERT_FALSE(Embedded(world, hero)) << "move " << i;
        }
    }
}

// The world hands each move only the solids near it: every move must end exactly where
// it ends given every solid of the scene, fast drops off steep faces and step-ups included.
TEST(CharacterController, AMoveAmongItsGatheredSolidsEndsAsAmongAllOfThem) {
    for (unsigned seed : {4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(-1, 1);
        TestWorld world;
        std::vector<MoverSolid> all;
        // Each box is made twice with the same pose, once as a collider in the world and once as a
        // MoverSolid in the list. The solid takes half extents, hence the 0.5, and the list holds
        // no entry for the hero.
        auto add = [&](Vec3 position, Vec3 size, Vec3 euler) {
            SceneObject& box = AddBox(world, position, size, euler);
            all.push_back(BoxSolid(position, box.transform.Rotation(), size * 0.5f));
            all.back().collider = box.GetComponent<BoxCollider>();
        };
        // Matches AddFloor, but goes through add so that the floor is in the list too.
        add({0, -0.5f, 0}, {40, 1, 40}, Vec3(0));
        for (int i = 0; i < 30; ++i)
            add({u(rng) * 6, u(rng) * 0.3f, u(rng) * 6}, {1.5f + u(rng), 0.8f + u(rng) * 0.6f, 1.5f + u(rng)},
                {u(rng) * 55, u(rng) * 180, u(rng) * 55});
        Hero hero = AddHero(world, {0, 3, 0});
        world.Step();
        MoverResult expected;
        for (int i = 0; i < 150; ++i) {
            Vec3 level = Vec3(u(rng), 0, u(rng)) * (i % 10 == 0 ? 0.8f : 0.1f);
            Vec3 step = level + Vec3(0, hero.mover->isGrounded ? -0.6f : -0.2f, 0);
            // Now and then the move goes up instead, lifting the hero off the clutter so that it
            // comes down somewhere new.
            if (i % 13 == 0) step.y = 0.4f;
            MoverSettings settings;
            // Must be read before the Move below, which overwrites isGrounded. The other settings
            // keep their defaults, so the comparison holds only while the hero's do too.
            settings.wasGrounded = hero.mover->isGrounded;
            // MoveCapsule works with the capsule's centre, while the hero's position is its foot.
            Vec3 start = hero.Position() + hero.mover->center;
            MoveCapsule(all, settings, start, step, expected);
            int flags = hero.mover->Move(step);
            // Both moves start from the hero's current place each time, so small differences
            // cannot add up over the 150 moves.
            ASSERT_LT(Distance(hero.Position() + hero.mover->center, expected.position), 1e-3f) << "move " << i;
            ASSERT_EQ(flags, expected.flags) << "move " << i;
        }
    }
}

TEST(CharacterController, ReportsHitsToEveryBehaviourOnItsObject) {
    TestWorld world;
    AddFloor(world);
    SceneObject& wall = AddBox(world, {2, 1.5f, 0}, {0.5f, 3, 4});
    Hero hero = AddHero(world, {0, 0.1f, 0});
    // Two recorders on one object: each must hear of the hit, and hear of it once.
    auto* second = hero.object->AddComponent<HitRecorder>();
    world.Step();
    int flags = hero.mover->Move({3, 0, 0});
    EXPECT_EQ(flags, CollisionFlags::Sides);
    ASSERT_EQ(hero.hits->hits.size(), 1u);
    const MoverHit& hit = hero.hits->hits[0];
    EXPECT_EQ(&hit.collider->Object(), &wall);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    // The point lies on the wall's face at 2 - 0.25, not on the capsule's surface, which stays a
    // skin away.
    EXPECT_NEAR(hit.point.x, 1.75f, 1e-3f);
    EXPECT_NEAR(hit.moveDirection.x, 1, 1e-5f);
    // The length is the way travelled before the hit, about 1.17, and not the 3 m asked for. The
    // velocity checked below follows from that same shortened way.
    EXPECT_NEAR(hit.moveLength, 1.75f - 0.5f - hero.mover->skinWidth, 1e-3f);
    EXPECT_EQ(second->hits.size(), 1u);
    EXPECT_NEAR(hero.mover->velocity.x, hit.moveLength / world.runtime.Time().deltaTime, 1e-2f);
}

// A mover keeps what it gathered across moves; each change to the world between its moves
// must still be met. It stands pressed to the floor at x = -3 while the change is made
// near it, then walks along +x: a wall's near face at x = -2 stops it at -2.58, and with
// nothing in the way it ends at 2.4.
TEST(CharacterController, MeetsTheWorldAsItChangesBetweenMoves) {
    struct Case {
        const char* name;
        // These are std::function, unlike the pointers in the earlier table, because the lambdas
        // capture the positions declared below.
        std::function<SceneObject*(TestWorld&)> build;
        std::function<void(TestWorld&, SceneObject&)> change;
        float lowX, highX, lowZ, highZ;
    };
    // A wall 1 m thick centred at x = -1.5 has its near face at -2. Moved aside to z = 4 it begins
    // at z = 2, well clear of a walker at z = 0.
    const Vec3 inTheWay(-1.5f, 1, 0), aside(-1.5f, 1, 4);
    auto wall = [=](TestWorld& world) { return &AddBox(world, inTheWay, {1, 2, 4}); };
    auto board = [](TestWorld& world) { return &AddBox(world, {0, 1, 1.5f}, {8, 2, 0.2f}, {0, -45, 0}); };
    const float stopped = -2.58f;
    const Case cases[] = {
        {"a wall placed in the way", [](TestWorld&) { return nullptr; },
         [=](TestWorld& world, SceneObject&) {
             AddBox(world, inTheWay, {1, 2, 4});
         },
         stopped - 0.01f, stopped + 0.01f, -0.01f, 0.01f},
        {"the wall destroyed", wall, [](TestWorld& world, SceneObject& o) { world.runtime.Destroy(o); }, 2.3f, 2.5f,
         -0.01f, 0.01f},
        {"the wall deactivated", wall, [](TestWorld&, SceneObject& o) { o.SetActive(false); }, 2.3f, 2.5f, -0.01f,
         0.01f},
        {"the wall made a trigger", wall,
         [](TestWorld&, SceneObject& o) { o.GetComponent<BoxCollider>()->isTrigger = true; }, 2.3f, 2.5f, -0.01f,
         0.01f},
        {"a wall moved into the way",
         [=](TestWorld& world) {
             return &AddBox(world, aside, {1, 2, 4});
         },
         [=](TestWorld&, SceneObject& o) { o.transform.localPosition = inTheWay; }, stopped - 0.01f, stopped + 0.01f,
         -0.01f, 0.01f},
        {"the wall moved out of the way", wall, [=](TestWorld&, SceneObject& o) { o.transform.localPosition = aside; },
         2.3f, 2.5f, -0.01f, 0.01f},
        // The same bounds either way: only the turn tells the board now slides it toward -z.
        {"a board turned onto the other diagonal", board,
         [](TestWorld&, SceneObject& o) {
             // Before the turn the board crosses z = 0 near x = -1.5 and leads a walker toward +z.
             // After it, the crossing is near x = 1.5 and the walker is led toward -z, which the z
             // bounds demand.
             o.transform.SetEulerAngles({0, 45, 0});
         },
         0.5f, 2.5f, -3, -0.2f},
        {"a crate fallen into the way",
         [](TestWorld& world) {
             // The crate falls while the hero stands still for 80 moves, so the change step has
             // nothing to do. Once down, its near face is at x = -2 like the wall's.
             SceneObject* crate = &AddBox(world, {-1.5f, 6, 0}, {1, 1, 1});
             crate->AddComponent<RigidBody>();
             return crate;
         },
         [](TestWorld&, SceneObject&) {}, stopped - 0.01f, stopped + 0.01f, -0.01f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        AddFloor(world);
        SceneObject* built = c.build(world);
        Hero hero = AddHero(world, {-3, 0.08f, 0});
        world.Step();
        // Pressing on the spot gives the mover time to gather what is near it before the change.
        Drive(world, hero, Vec3(0), 80, true, {});
        // A case that builds nothing returns null; the hero's object is passed then only to have
        // something to refer to, and that case does not use it.
        c.change(world, *(built ? built : hero.object));
        // Ninety moves of 0.06 ask for 5.4 m, which takes a free walker from -3 to 2.4.
        Drive(world, hero, {3, 0, 0}, 90, true, {});
        Vec3 end = hero.Position();
        EXPECT_GE(end.x, c.lowX);
        EXPECT_LE(end.x, c.highX);
        EXPECT_GE(end.z, c.lowZ);
        EXPECT_LE(end.z, c.highZ);
    }
}

// A mover rebuilt at another size, or switched off and on, gets its place among the
// movers anew: it and a mover walking into it keep their skins.
TEST(CharacterController, AMoverRebuiltOrSwitchedOffAndOnIsMetAnew) {
    TestWorld world;
    AddFloor(world);
    AddBox(world, {2, 1.5f, 0}, {0.5f, 3, 4}); // its near face at x = 1.75
    Hero hero = AddHero(world, {0, 0.08f, 0});
    Hero other = AddHero(world, {-3, 0.08f, 0});
    world.Step();
    Drive(world, hero, Vec3(0), 5, true, {});
    // Changed on a mover that has already moved, so the new size has to reach both its own sweeps
    // and what others meet. It now stops at 1.75 - 0.7 - 0.08 = 0.97.
    hero.mover->radius = 0.7f;
    Drive(world, hero, {3, 0, 0}, 60, true, {});
    const float skin = hero.mover->skinWidth;
    EXPECT_NEAR(hero.Position().x, 1.75f - 0.7f - skin, 2e-3f);
    hero.object->SetActive(false);
    world.Step();
    // No step comes between switching on and the other mover's first move.
    hero.object->SetActive(true);
    Drive(world, other, {3, 0, 0}, 80, true, {});
    // The skin is taken off once: the two surfaces end one skin apart, not two.
    EXPECT_NEAR(other.Position().x, hero.Position().x - 0.7f - 0.5f - skin, 2e-3f);
    EXPECT_FALSE(Embedded(world, hero));
}
// Another collider on the mover's object goes where the mover takes the object.
TEST(CharacterController, AnotherColliderOnTheMoversObjectGoesWithIt) {
    TestWorld world;
    AddFloor(world);
    Hero hero = AddHero(world, {0, 0.08f, 0});
    auto* reach = hero.object->AddComponent<SphereCollider>();
    // As a trigger it stops nothing, yet the query below still finds it because it does not ask to
    // ignore triggers.
    reach->isTrigger = true;
    reach->radius = 0.3f;
    reach->center = {0, 1, 0};
    world.Step();
    Drive(world, hero, {3, 0, 0}, 40, true, {});
    // Makes sure the old and the new place are far enough apart that one probe cannot reach the
    // sphere at both.
    ASSERT_GT(hero.Position().x, 2);
    // Looks for this very collider, since the mover's own capsule covers the same spot and could
    // be found there as well.
    auto found = [&](Vec3 at) {
        for (Collider* c : world.runtime.Physics().OverlapSphere(at, 0.05f))
            if (c == reach) return true;
        return false;
    };
    EXPECT_TRUE(found(hero.Position() + Vec3(0, 1, 0)));
    // The place where the sphere began: foot at 0.08 plus its centre at 1.
    EXPECT_FALSE(found({0, 1.08f, 0}));
}
} // namespace
} // namespace tq
