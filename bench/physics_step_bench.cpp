// One physics step of 100 capsule movers walking on a triangle-mesh floor among 200
// crates, against Bullet's own step of the same world alone, against the same world
// without movers, and against 100 of Bullet's own kinematic character controllers in the
// same scene; a move against one closed-form capsule-box test; the growth to 1,000
// movers. Also the growth from 1,000 to 10,000 colliders of a step and of making and
// destroying them.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/capsule_queries.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "ratio_reporter.h"

// Counts allocations, so the moves can show they make none in the steady state.
namespace {
std::atomic<long> gAllocations{0};
}
// Kept out of line: inlined beside a new-expression, GCC would see `free` release what
// `operator new` made. The array forms call these; the aligned ones are counted too.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Relaxed order is enough, as the count guards no other data; readers only take differences of
    // it.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request asks for one byte, because malloc(0) may return null and that would be
    // thrown as a failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up.
    // 40 bytes at alignment 32 give (40 + 31) / 32 = 2 blocks, 64 bytes; 0 bytes count as 1 and
    // give 32.
    std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace tq {
namespace {

constexpr int kMovers = 100;
constexpr float kStep = 0.02f;

// The ground, crates and movers of a scene: 100 movers walk a 60 m square with 200
// crates; more movers get more ground and crates at the same density, so that growth
// shows the cost per mover, not crowding.
struct Extent {
    explicit Extent(int movers) {
        // Ground and crates grow with the area, the width with its root. 100 movers get a half
        // width of 30, 30 cells a side and 200 crates; 1,000 get area 10, so about 94.9, 95 cells
        // and 2,000 crates, with cells still about 2 m wide. Under 100 movers the area stays at 1.
        float area = std::max(1.0f, static_cast<float>(movers) / 100);
        halfWidth = 30 * std::sqrt(area);
        cells = static_cast<int>(std::lround(30 * std::sqrt(area)));
        boxes = static_cast<int>(std::lround(200 * area));
    }
    float halfWidth;
    int cells;
    int boxes;
};

// Walks straight on, pressed to the ground the way a character motor does, and turns
// away when something blocks it.
class Walker final : public Behaviour {
    TQ_CLASS(Walker, Behaviour)
public:
    void FixedUpdate() override {
        // The heading is a level unit vector, so a step is 3 m/s for 0.02 s, 0.06 m.
        Vec3 step = heading * (3.0f * kStep);
        // Length is taken while y is still 0, so it is the level distance. Pressing down by at
        // least the step offset keeps the mover on the floor when the ground falls away under it.
        step.y = -std::max(mover->stepOffset, Length(step));
        // Only a side contact turns the walker; touching the floor does not. Turns of 100 degrees
        // do not soon repeat a direction (100, 200, 300, then 40), so a walker in a corner finds a
        // way out.
        if (mover->Move(step) & CollisionFlags::Sides) heading = Rotate(AngleAxis(100, kUp), heading);
    }

    CharacterController* mover = nullptr;
    Vec3 heading{1, 0, 0};
};

// Nothing is described: the scene sets the mover and the heading in code right after adding the
// component.
void Walker::Describe(ClassBuilder<Walker>&) {}

// The floor: a grid of gently waving triangles.
void FloorMesh(const Extent& extent, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
    const int cells = extent.cells;
    const float w = extent.halfWidth;
    // Vertices go row by row, x fastest, with cells + 1 in each row. The index arithmetic below
    // relies on that order.
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float px = -w + 2 * w * static_cast<float>(x) / static_cast<float>(cells);
            float pz = -w + 2 * w * static_cast<float>(z) / static_cast<float>(cells);
            vertices.push_back({px, 0.15f * std::sin(px * 0.7f) * std::cos(pz * 0.5f), pz});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // The corners of one cell: a and b on this row, c and d on the next. With 30 cells the
            // first cell has a = 0, b = 1, c = 31, d = 32 and gives triangles 0, 31, 1 and 1, 31,
            // 32. Both wind the same way, so their normals point up.
            int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
}

// Where the crates stand and the walkers start, the same for every scene built.
struct Layout {
    Layout(const Extent& extent, int movers) {
        // The fixed seed repeats the same layout on every build. Crates are drawn before walkers,
        // so a scene with no movers but the same extent gets the very same crates; drawing walkers
        // first would break that.
        RandomSource random(7);
        const float w = extent.halfWidth;
        // Spots keep 2 m away from the edges, where the walls stand.
        auto spot = [&] { return Vec3(random.Range(-w + 2, w - 2), 0, random.Range(-w + 2, w - 2)); };
        for (int i = 0; i < extent.boxes; ++i) {
            crates.push_back(spot() + Vec3(0, 0.8f, 0));
            crateTurns.push_back(random.Range(0.0f, 90.0f));
        }
        for (int i = 0; i < movers; ++i) {
            // Walkers start 3 m up. A crate one metre high centred at 0.8 tops out at 1.3, so they
            // begin clear of the crates and drop down.
            starts.push_back(spot() + Vec3(0, 3, 0));
            headings.push_back(Rotate(AngleAxis(random.Range(0.0f, 360.0f), kUp), kForward));
        }
    }
    std::vector<Vec3> crates, starts, headings;
    std::vector<float> crateTurns;
};

// The scene as the engine runs it. The constructor builds it and also runs it in, so a benchmark
// that has one can start timing at once, and each timed step carries on from the state the last
// one left.
struct WalkingScene {
    // `movers` walk the ground sized for `sizedFor` of them.
    explicit WalkingScene(int movers = kMovers, int sizedFor = 0) : runtime(RuntimeConfig{}) {
        // Zero for `sizedFor` means the ground fits the movers themselves. WalkingScene(0, 1000)
        // has nobody walking, yet gets the ground and the 2,000 crates of the scene with 1,000
        // movers.
        const Extent extent(sizedFor > 0 ? sizedFor : movers);
        const float w = extent.halfWidth;
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        FloorMesh(extent, vertices, triangles);
        runtime.CreateObject("floor").AddComponent<MeshCollider>()->SetMesh(vertices, triangles);
        for (int side = 0; side < 4; ++side) {
            SceneObject& wall = runtime.CreateObject("wall");
            // Sides 0 and 1 run along x at z = -w and +w; sides 2 and 3 run along z at x = -w and
            // +w. With w = 30 the first is 61 by 2 by 1 at (0, 1, -30); the extra metre of length
            // closes the corners.
            float along = side < 2 ? 1.0f : 0.0f;
            float sign = side % 2 ? 1.0f : -1.0f;
            wall.transform.localPosition = Vec3(sign * w * (1 - along), 1, sign * w * along);
            wall.AddComponent<BoxCollider>()->size = Vec3(along * 2 * w + 1, 2, (1 - along) * 2 * w + 1);
        }
        Layout layout(extent, movers);
        for (int i = 0; i < extent.boxes; ++i) {
            SceneObject& crate = runtime.CreateObject("crate");
            crate.transform.localPosition = layout.crates[static_cast<size_t>(i)];
            crate.transform.SetEulerAngles({0, layout.crateTurns[static_cast<size_t>(i)], 0});
            crate.AddComponent<BoxCollider>();
            crate.AddComponent<RigidBody>()->mass = 5;
        }
        for (int i = 0; i < movers; ++i) {
            SceneObject& hero = runtime.CreateObject("hero");
            hero.transform.localPosition = layout.starts[static_cast<size_t>(i)];
            auto* mover = hero.AddComponent<CharacterController>();
            mover->center = {0, 1, 0};
            auto* walker = hero.AddComponent<Walker>();
            walker->mover = mover;
            walker->heading = layout.headings[static_cast<size_t>(i)];
        }
        // Let the crates settle and fall asleep, and the movers come down and walk.
        for (int i = 0; i < 250; ++i) runtime.Step(kStep);
    }
    Runtime runtime;
};

void BM_PhysicsStepOfMoversAndCrates(benchmark::State& state) {
    WalkingScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.runtime.Step(kStep);
}
BENCHMARK(BM_PhysicsStepOfMoversAndCrates)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Baseline_BulletStepOfTheSameWorld(benchmark::State& state) {
    WalkingScene scene;
    std::vector<Walker*> walkers = scene.runtime.FindObjectsOfType<Walker>();
    for (auto _ : state) {
        // The movers walk on as in the measured step; only Bullet's step is timed.
        state.PauseTiming();
        for (Walker* walker : walkers) walker->FixedUpdate();
        // Bullet must have the movers' new places before its step. Pushing them while the clock is
        // paused keeps that cost out of the baseline.
        scene.runtime.Physics().SyncTransforms();
        state.ResumeTiming();
        scene.runtime.Physics().StepBulletOnly(kStep);
    }
}
BENCHMARK(BM_Baseline_BulletStepOfTheSameWorld)->Unit(benchmark::kMicrosecond);

// The same ground and crates, nobody walking.
void BM_StepOfTheWorldWithoutMovers(benchmark::State& state) {
    WalkingScene scene(0, static_cast<int>(state.range(0)));
    for (auto _ : state) scene.runtime.Step(kStep);
}
BENCHMARK(BM_StepOfTheWorldWithoutMovers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The moves alone, 100 a round.
void BM_MovesOf100Movers(benchmark::State& state) {
    WalkingScene scene;
    std::vector<Walker*> walkers = scene.runtime.FindObjectsOfType<Walker>();
    long allocations = 0, moves = 0;
    for (auto _ : state) {
        // The count is read just around the moves, so allocations made by the benchmark loop
        // itself stay out of it.
        long before = gAllocations.load(std::memory_order_relaxed);
        for (Walker* walker : walkers) walker->FixedUpdate();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        moves += static_cast<long>(walkers.size());
    }
    // The floor of one move avoids dividing by zero when no round ran. As an example, 50
    // allocations in 200 rounds of 100 moves would show as 0.0025.
    state.counters["allocationsPerMove"] = static_cast<double>(allocations) / static_cast<double>(std::max(moves, 1L));
}
BENCHMARK(BM_MovesOf100Movers)->Unit(benchmark::kMicrosecond);

// One closed-form test of a walking capsule meeting a turned crate.
void BM_ClosedFormCapsuleBoxSweep(benchmark::State& state) {
    MoverSolid box;
    box.kind = MoverSolid::Kind::Box;
    box.center = {1, 0.5f, 0.2f};
    Quat turn = AngleAxis(30, kUp);
    // The comparisons turn into 1 and 0, so the three rounds give the x, y and z unit vectors,
    // each turned with the crate.
    for (int axis = 0; axis < 3; ++axis) box.axes[axis] = Rotate(turn, Vec3(axis == 0, axis == 1, axis == 2));
    box.half = Vec3(0.5f);
    // The bounds must hold the turned box. At 30 degrees a half size of 0.5 reaches 0.5 * (cos 30
    // + sin 30), about 0.683, along x and z, so 0.7 covers it.
    box.low = box.center - Vec3(0.7f);
    box.high = box.center + Vec3(0.7f);
    UprightCapsule capsule{{0, 1.08f, 0}, 0.5f, 0.58f};
    Vec3 motion(0.2f, -0.01f, 0);
    for (auto _ : state) {
        // A fresh contact each round, so no result carries over into the next test. Both the
        // result and the contact are kept alive, or the optimizer could drop the sweep.
        CapsuleContact contact;
        benchmark::DoNotOptimize(SweepCapsule(box, capsule, motion, contact));
        benchmark::DoNotOptimize(contact);
    }
}
BENCHMARK(BM_ClosedFormCapsuleBoxSweep);

// The peer: Bullet's own kinematic character controller, 100 of them walking the same
// floor among the same crates in a Bullet world of its own.
struct BulletPeerScene {
    BulletPeerScene() {
        dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &configuration);
        world->setGravity(btVector3(0, -9.81f, 0));
        // Bullet fills a ghost object's list of overlapping pairs through this callback. Without
        // it the characters would find nothing to collide with, so it is set before any ghost is
        // added.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);

        const Extent extent(kMovers);
        const float w = extent.halfWidth;
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        FloorMesh(extent, vertices, triangles);
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            auto at = [&](size_t k) {
                Vec3 v = vertices[static_cast<size_t>(triangles[i + k])];
                return btVector3(v.x, v.y, v.z);
            };
            mesh.addTriangle(at(0), at(1), at(2));
        }
        // The shape keeps a pointer to the mesh rather than a copy, so the mesh has to be filled
        // first and to outlive it.
        floorShape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
        AddStatic(floorShape.get(), btVector3(0, 0, 0));
        for (int side = 0; side < 4; ++side) {
            float along = side < 2 ? 1.0f : 0.0f;
            float sign = side % 2 ? 1.0f : -1.0f;
            // btBoxShape takes half sizes, hence the halving: with w = 30 a wall along x is 30.5,
            // 1, 0.5, the same 61 by 2 by 1 as in the engine's scene.
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3((along * 2 * w + 1) / 2, 1, ((1 - along) * 2 * w + 1) / 2)));
            AddStatic(shapes.back().get(), btVector3(sign * w * (1 - along), 1, sign * w * along));
        }
        Layout layout(extent, kMovers);
        crateShape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        // All crates share one shape and a mass of 5, so the inertia is worked out once.
        crateShape->calculateLocalInertia(5, inertia);
        for (int i = 0; i < extent.boxes; ++i) {
            Vec3 p = layout.crates[static_cast<size_t>(i)];
            btTransform placement(
                btQuaternion(btVector3(0, 1, 0), glm::radians(layout.crateTurns[static_cast<size_t>(i)])),
                btVector3(p.x, p.y, p.z));
            btRigidBody::btRigidBodyConstructionInfo info(5, nullptr, crateShape.get(), inertia);
            info.m_startWorldTransform = placement;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world->addRigidBody(bodies.back().get());
        }
        // Bullet's capsule height is the distance between the centres of its round ends, so the
        // whole capsule is 1 + 2 * 0.5 = 2 m tall.
        capsule = std::make_unique<btCapsuleShape>(0.5f, 1.0f);
        for (int i = 0; i < kMovers; ++i) {
            // A ghost's origin is the middle of its capsule, so it is lifted by half the height: a
            // start at 3 puts the centre at 4 and the feet at 3.
            Vec3 p = layout.starts[static_cast<size_t>(i)] + Vec3(0, 1, 0);
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            ghost->setCollisionShape(capsule.get());
            ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
            auto character =
                std::make_unique<btKinematicCharacterController>(ghost.get(), capsule.get(), 0.3f, btVector3(0, 1, 0));
            character->setMaxSlope(glm::radians(45.0f));
            // The mask takes in the static floor and walls and the crates, which addRigidBody puts
            // in the default group. Characters are not in it, so they make no pairs with one
            // another.
            world->addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                                      btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
            // As an action, the character is moved by the world inside stepSimulation, so its
            // moves are part of the timed step.
            world->addAction(character.get());
            ghosts.push_back(std::move(ghost));
            characters.push_back(std::move(character));
            headings.push_back(layout.headings[static_cast<size_t>(i)]);
            last.push_back(btVector3(p.x, p.y, p.z));
        }
        for (int i = 0; i < 250; ++i) Step();
    }
    // The world holds plain pointers and its destructor still goes through its objects, while the
    // members that own them are destroyed before it. Everything therefore has to leave the world
    // here first.
    ~BulletPeerScene() {
        for (auto& c : characters) world->removeAction(c.get());
        for (auto& g : ghosts) world->removeCollisionObject(g.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
        for (auto& o : statics) world->removeCollisionObject(o.get());
    }

    void AddStatic(btCollisionShape* shape, btVector3 at) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Static objects leave their own group out of the mask, so floor and walls make no pairs
        // among themselves.
        world->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(object));
    }

    // Each walks on and turns away when it made less than half its way.
    void Step() {
        for (size_t i = 0; i < characters.size(); ++i) {
            btVector3 now = ghosts[i]->getWorldTransform().getOrigin();
            // Progress is judged from the step before: a free step covers 0.06 m, so under 0.03
            // counts as blocked. Height is left out, so falling is not progress. On the first call
            // nobody has moved yet, so every character turns once.
            btVector3 made = now - last[i];
            made.setY(0);
            if (made.length() < 0.5f * 3.0f * kStep) headings[i] = Rotate(AngleAxis(100, kUp), headings[i]);
            last[i] = now;
            Vec3 walk = headings[i] * (3.0f * kStep);
            // setWalkDirection takes the distance for one step, not a speed, which is why the walk
            // is already multiplied by kStep.
            characters[i]->setWalkDirection(btVector3(walk.x, walk.y, walk.z));
        }
        // With zero substeps Bullet advances once by exactly the time given, instead of cutting it
        // into its own fixed steps of 1/60 s.
        world->stepSimulation(kStep, 0);
    }

    // Members are destroyed in reverse order, so this order matters: the world goes before the
    // dispatcher, solver, broadphase and configuration it uses, and the floor shape before its
    // mesh.
    btDefaultCollisionConfiguration configuration;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairs;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btTriangleMesh mesh;
    std::unique_ptr<btBvhTriangleMeshShape> floorShape;
    std::unique_ptr<btBoxShape> crateShape;
    std::unique_ptr<btCapsuleShape> capsule;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> characters;
    std::vector<Vec3> headings;
    std::vector<btVector3> last;
};

void BM_Peer_BulletKinematicCharacterControllers(benchmark::State& state) {
    auto scene = std::make_unique<BulletPeerScene>();
    for (auto _ : state) scene->Step();
}
BENCHMARK(BM_Peer_BulletKinematicCharacterControllers)->Unit(benchmark::kMicrosecond);

// N static boxes on a grid, a tenth of them triggers, and N / 100 balls falling onto them.
void FillWithColliders(Runtime& runtime, int count, std::vector<SceneObject*>* made = nullptr) {
    // The root is cut to a whole number: 10,000 boxes make 100 rows of 100, while 1,000 make rows
    // of 31, 32 of them full and one of 8.
    int side = static_cast<int>(std::sqrt(static_cast<float>(count)));
    for (int i = 0; i < count; ++i) {
        SceneObject& o = runtime.CreateObject("box");
        o.transform.localPosition = Vec3(static_cast<float>(i % side) * 3, 0, static_cast<float>(i / side) * 3);
        o.AddComponent<BoxCollider>()->isTrigger = i % 10 == 0;
        if (i % 100 == 0) {
            SceneObject& ball = runtime.CreateObject("ball");
            ball.transform.localPosition = o.transform.localPosition + Vec3(0, 2, 0);
            ball.AddComponent<SphereCollider>();
            ball.AddComponent<RigidBody>();
            // `made` is optional and takes the balls as well as the boxes, so 1,000 boxes fill it
            // with 1,010 objects.
            if (made) made->push_back(&ball);
        }
        if (made) made->push_back(&o);
    }
}

void BM_StepWithColliders(benchmark::State& state, int count) {
    Runtime runtime{RuntimeConfig{}};
    FillWithColliders(runtime, count);
    // One untimed step first, so the work of the first step after building is not measured.
    runtime.Step(kStep);
    for (auto _ : state) runtime.Step(kStep);
}
// The first 1000 is only the suffix of the benchmark's name; the second is the count passed in.
BENCHMARK_CAPTURE(BM_StepWithColliders, 1000, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepWithColliders, 10000, 10000)->Unit(benchmark::kMicrosecond);

void BM_BulletStepWithColliders(benchmark::State& state, int count) {
    Runtime runtime{RuntimeConfig{}};
    FillWithColliders(runtime, count);
    runtime.Step(kStep);
    for (auto _ : state) runtime.Physics().StepBulletOnly(kStep);
}
BENCHMARK_CAPTURE(BM_BulletStepWithColliders, 1000, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BulletStepWithColliders, 10000, 10000)->Unit(benchmark::kMicrosecond);

// Colliders leave the world when their objects are deactivated and come back with them.
void BM_DeactivateAndActivateColliders(benchmark::State& state, int count) {
    Runtime runtime{RuntimeConfig{}};
    std::vector<SceneObject*> made;
    FillWithColliders(runtime, count, &made);
    runtime.Step(kStep);
    for (auto _ : state) {
        // All objects go out before any comes back, so each round empties the world of them and
        // fills it again.
        for (SceneObject* o : made) o->SetActive(false);
        for (SceneObject* o : made) o->SetActive(true);
        runtime.Physics().SyncTransforms();
    }
}
BENCHMARK_CAPTURE(BM_DeactivateAndActivateColliders, 1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeactivateAndActivateColliders, 10000, 10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tq

// The entries find benchmarks by name, so an argument is part of it: Arg(100) is registered as
// "/100". Renaming a benchmark or changing its argument means changing its entry too. For ten
// times the movers or colliders, 12 lies a fifth above exactly linear growth.
int main(int argc, char** argv) {
    // Growth factors of ten mean the cost per collider does not grow.
    return tq::bench::RunWithRatios(
        argc, argv,
        {
            {"BM_PhysicsStepOfMoversAndCrates/100", "BM_Baseline_BulletStepOfTheSameWorld", 3.0},
            {"BM_PhysicsStepOfMoversAndCrates/100", "BM_StepOfTheWorldWithoutMovers/100", 0},
            {"BM_MovesOf100Movers", "BM_ClosedFormCapsuleBoxSweep", 0, 100, 1},
            // Below 1 is ahead of Bullet's own character controller.
            {"BM_PhysicsStepOfMoversAndCrates/100", "BM_Peer_BulletKinematicCharacterControllers", 1.0},
            {"BM_PhysicsStepOfMoversAndCrates/1000", "BM_PhysicsStepOfMoversAndCrates/100", 12.0},
            {"BM_StepOfTheWorldWithoutMovers/1000", "BM_StepOfTheWorldWithoutMovers/100", 0},
            {"BM_StepWithColliders/10000", "BM_StepWithColliders/1000", 0},
            {"BM_BulletStepWithColliders/10000", "BM_BulletStepWithColliders/1000", 0},
            {"BM_DeactivateAndActivateColliders/10000", "BM_DeactivateAndActivateColliders/1000", 12},
        });
}
