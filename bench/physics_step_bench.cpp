// One physics step of 100 capsule movers walking on a triangle-mesh floor among 200
// crates, against Bullet's own step of the same world alone. Also the growth from 1,000
// to 10,000 colliders of a step and of making and destroying them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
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
            wall.AddComponent<BoxCollider>()->size =
                Vec3(along * 2 * kHalfWidth + 1, 2, (1 - along) * 2 * kHalfWidth + 1);
        }
        RandomSource random(7);
        auto spot = [&] {
            return Vec3(random.Range(-kHalfWidth + 2, kHalfWidth - 2), 0,
                        random.Range(-kHalfWidth + 2, kHalfWidth - 2));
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

// N static boxes on a grid, a tenth of them triggers, and N / 100 balls falling onto them.
void FillWithColliders(Runtime& runtime, int count, std::vector<SceneObject*>* made = nullptr) {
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
            if (made) made->push_back(&ball);
        }
        if (made) made->push_back(&o);
    }
}

void BM_StepWithColliders(benchmark::State& state, int count) {
    Runtime runtime{RuntimeConfig{}};
    FillWithColliders(runtime, count);
    runtime.Step(kStep);
    for (auto _ : state) runtime.Step(kStep);
}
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
        for (SceneObject* o : made) o->SetActive(false);
        for (SceneObject* o : made) o->SetActive(true);
        runtime.Physics().SyncTransforms();
    }
}
BENCHMARK_CAPTURE(BM_DeactivateAndActivateColliders, 1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeactivateAndActivateColliders, 10000, 10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tq

int main(int argc, char** argv) {
    // Growth factors of ten mean the cost per collider does not grow.
    return tq::bench::RunWithRatios(
        argc, argv,
        {
            {"BM_PhysicsStepOf100MoversAnd200Crates", "BM_Baseline_BulletStepOfTheSameWorld", 3.0},
            {"BM_StepWithColliders/10000", "BM_StepWithColliders/1000", 0},
            {"BM_BulletStepWithColliders/10000", "BM_BulletStepWithColliders/1000", 0},
            {"BM_DeactivateAndActivateColliders/10000", "BM_DeactivateAndActivateColliders/1000", 12},
        });
}
