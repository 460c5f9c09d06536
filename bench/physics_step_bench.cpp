// One physics step of 100 capsule movers walking on a triangle-mesh floor among 200
// crates, against Bullet's own step of the same world alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/core/class_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "ratio_reporter.h"

namespace tq {
namespace {

constexpr int kMovers = 100;
constexpr int kBoxes = 200;
constexpr float kHalfWidth = 30;
constexpr float kStep = 0.02f;

// Walks straight on, pressed to the ground the way a character motor does, and turns
// away when something blocks it.
class Walker final : public Behaviour {
    TQ_CLASS(Walker, Behaviour)
public:

    void FixedUpdate() override {
        Vec3 step = heading * (3.0f * kStep);
        step.y = -std::max(mover->stepOffset, Length(step));
        if (mover->Move(step) & CollisionFlags::Sides) heading = Rotate(AngleAxis(100, kUp), heading);
    }

    CharacterController* mover = nullptr;
    Vec3 heading{1, 0, 0};
};

void Walker::Describe(ClassBuilder<Walker>&) {}

struct WalkingScene {
    WalkingScene() : runtime(RuntimeConfig{}) {
        // The floor: a grid of gently waving triangles.
        constexpr int cells = 30;
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) {
                float px = -kHalfWidth + 2 * kHalfWidth * static_cast<float>(x) / cells;
                float pz = -kHalfWidth + 2 * kHalfWidth * static_cast<float>(z) / cells;
                vertices.push_back({px, 0.15f * std::sin(px * 0.7f) * std::cos(pz * 0.5f), pz});
            }
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        runtime.CreateObject("floor").AddComponent<MeshCollider>()->SetMesh(vertices, triangles);
        for (int side = 0; side < 4; ++side) {
            SceneObject& wall = runtime.CreateObject("wall");
            float along = side < 2 ? 1.0f : 0.0f;
            float sign = side % 2 ? 1.0f : -1.0f;
            wall.transform.localPosition = Vec3(sign * kHalfWidth * (1 - along), 1, sign * kHalfWidth * along);
            wall.AddComponent<BoxCollider>()->size = Vec3(along * 2 * kHalfWidth + 1, 2, (1 - along) * 2 * kHalfWidth + 1);
        }
        RandomSource random(7);
        auto spot = [&] {
            return Vec3(random.Range(-kHalfWidth + 2, kHalfWidth - 2), 0, random.Range(-kHalfWidth + 2, kHalfWidth - 2));
        };
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject& crate = runtime.CreateObject("crate");
            crate.transform.localPosition = spot() + Vec3(0, 0.8f, 0);
            crate.transform.SetEulerAngles({0, random.Range(0.0f, 90.0f), 0});
            crate.AddComponent<BoxCollider>();
            crate.AddComponent<RigidBody>()->mass = 5;
        }
        for (int i = 0; i < kMovers; ++i) {
            SceneObject& hero = runtime.CreateObject("hero");
            hero.transform.localPosition = spot() + Vec3(0, 3, 0);
            auto* mover = hero.AddComponent<CharacterController>();
            mover->center = {0, 1, 0};
            auto* walker = hero.AddComponent<Walker>();
            walker->mover = mover;
            walker->heading = Rotate(AngleAxis(random.Range(0.0f, 360.0f), kUp), kForward);
        }
        // Let the crates settle and fall asleep, and the movers come down and walk.
        for (int i = 0; i < 250; ++i) runtime.Step(kStep);
    }
    Runtime runtime;
};

void BM_PhysicsStepOf100MoversAnd200Crates(benchmark::State& state) {
    WalkingScene scene;
    for (auto _ : state) scene.runtime.Step(kStep);
}
BENCHMARK(BM_PhysicsStepOf100MoversAnd200Crates)->Unit(benchmark::kMicrosecond);

void BM_Baseline_BulletStepOfTheSameWorld(benchmark::State& state) {
    WalkingScene scene;
    std::vector<Walker*> walkers = scene.runtime.FindObjectsOfType<Walker>();
    for (auto _ : state) {
        // The movers walk on as in the measured step; only Bullet's step is timed.
        state.PauseTiming();
        for (Walker* walker : walkers) walker->FixedUpdate();
        scene.runtime.Physics().SyncTransforms();
        state.ResumeTiming();
        scene.runtime.Physics().StepBulletOnly(kStep);
    }
}
BENCHMARK(BM_Baseline_BulletStepOfTheSameWorld)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tq

int main(int argc, char** argv) {
    return tq::bench::RunWithRatios(
        argc, argv, {{"BM_PhysicsStepOf100MoversAnd200Crates", "BM_Baseline_BulletStepOfTheSameWorld", 3.0}});
}
