// The action kit at work: 50 enemies chasing the player, the camera orbiting it.
// One frame's logic against the same scene whose enemies stand idle, and one physics
// step of the scene against Bullet's own step of the same world.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "action/ai_enemy.h"
#include "action/char_motor.h"
#include "action/orbit_camera.h"
#include "action/player_controller.h"
#include "action/status.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "ratio_reporter.h"

namespace tq {
namespace {

constexpr int kEnemies = 50;
constexpr float kFrame = 1.0f / 60;

// The scene with every behaviour in place. Chasing, the player walks on the floor among
// the enemies; idle, it stands on a high shelf out of their reach (more than 4 units
// above), so each enemy runs the same search every frame but stays idle.
struct ChaseScene {
    explicit ChaseScene(bool chase) : runtime(RuntimeConfig{}), chasing(chase) {
        SceneObject& floor = runtime.CreateObject("floor");
        floor.transform.localPosition = {0, -0.5f, 0};
        floor.AddComponent<BoxCollider>()->size = {200, 1, 200};
        SceneObject& shelf = runtime.CreateObject("shelf");
        shelf.transform.localPosition = {0, 5.5f, 0};
        shelf.AddComponent<BoxCollider>()->size = {4, 1, 4};
        for (int i = 0; i < 8; ++i) {
            SceneObject& wall = runtime.CreateObject("wall");
            wall.tag = "Wall";
            float a = static_cast<float>(i) * 0.785f;
            wall.transform.localPosition = {30 * std::sin(a), 1, 30 * std::cos(a)};
            wall.AddComponent<BoxCollider>()->size = {4, 2, 4};
        }
        player = &runtime.CreateObject("player");
        player->transform.localPosition = chase ? Vec3(0, 0, 0) : Vec3(0, 6, 0);
        player->AddComponent<CharacterController>()->center = {0, 1, 0};
        player->AddComponent<CharMotor>();
        player->AddComponent<Status>()->health = 1 << 30;
        player->AddComponent<PlayerController>();
        SceneObject& cam = runtime.CreateObject("camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        cam.AddComponent<OrbitCamera>()->target = player;
        for (int i = 0; i < kEnemies; ++i) {
            SceneObject& e = runtime.CreateObject("enemy");
            float a = static_cast<float>(i) * 6.2832f / kEnemies;
            float r = 5 + static_cast<float>(i % 5) * 2;
            e.transform.localPosition = {r * std::sin(a), 0, r * std::cos(a)};
            e.AddComponent<CharacterController>()->center = {0, 1, 0};
            e.AddComponent<Status>();
            auto* ai = e.AddComponent<AiEnemy>();
            ai->followState = AiEnemy::AIState::Idle;
            ai->approachDistance = 1.5f;
        }
        runtime.Step(kFrame);
    }
    // Chasing, the player walks round in circles so the chase never settles.
    void Frame() {
        ++frames;
        if (chasing) {
            bool left = (frames / 90) % 2 == 0;
            runtime.input.SetKey("up", true);
            runtime.input.SetKey(left ? "left" : "right", true);
            runtime.input.SetKey(left ? "right" : "left", false);
        }
        runtime.Step(kFrame);
    }
    int Chasing() const {
        int n = 0;
        for (AiEnemy* ai : runtime.FindObjectsOfType<AiEnemy>()) n += ai->followState != AiEnemy::AIState::Idle;
        return n;
    }
    Runtime runtime;
    bool chasing;
    SceneObject* player = nullptr;
    int frames = 0;
};

void BM_ChaseFrame(benchmark::State& state) {
    ChaseScene scene(true);
    for (int i = 0; i < 120; ++i) scene.Frame();
    for (auto _ : state) scene.Frame();
    state.counters["chasing"] = scene.Chasing();
}
BENCHMARK(BM_ChaseFrame)->Unit(benchmark::kMicrosecond);

void BM_Baseline_IdleFrame(benchmark::State& state) {
    ChaseScene scene(false);
    for (int i = 0; i < 120; ++i) scene.Frame();
    for (auto _ : state) scene.Frame();
    state.counters["chasing"] = scene.Chasing();
}
BENCHMARK(BM_Baseline_IdleFrame)->Unit(benchmark::kMicrosecond);

// One physics step of the chase: transforms pushed to Bullet, its step, the contacts
// and their callbacks. The frame's logic runs between steps, untimed.
void BM_ChasePhysicsStep(benchmark::State& state) {
    ChaseScene scene(true);
    for (int i = 0; i < 120; ++i) scene.Frame();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Frame();
        state.ResumeTiming();
        scene.runtime.Physics().Simulate(0.02f);
    }
}
BENCHMARK(BM_ChasePhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Baseline_BulletStepOfTheChase(benchmark::State& state) {
    ChaseScene scene(true);
    for (int i = 0; i < 120; ++i) scene.Frame();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Frame();
        scene.runtime.Physics().SyncTransforms();
        state.ResumeTiming();
        scene.runtime.Physics().StepBulletOnly(0.02f);
    }
}
BENCHMARK(BM_Baseline_BulletStepOfTheChase)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tq

int main(int argc, char** argv) {
    return tq::bench::RunWithRatios(argc, argv,
                                    {
                                        {"BM_ChaseFrame", "BM_Baseline_IdleFrame", 3.0},
                                        {"BM_ChasePhysicsStep", "BM_Baseline_BulletStepOfTheChase", 3.0},
                                    });
}
