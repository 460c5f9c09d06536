// One frame of a scene of 10,000 behaviours whose each-frame operation does nothing,
// against a plain loop of virtual calls over the same behaviours.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/game_classes.h"
#include "platform/core/runtime.h"

namespace tq {
namespace {

constexpr int kBehaviours = 10000;

class Idle final : public Behaviour {
public:
    static constexpr std::string_view ClassName = "Idle";
    static void Describe(ClassBuilder<Idle>& c) { c.Extends<Behaviour>(); }
    void Update() override {}
};

struct IdleScene {
    IdleScene() : runtime(RuntimeConfig{}, MakeGameClasses()) {
        for (int i = 0; i < kBehaviours; ++i) behaviours.push_back(runtime.CreateObject("idle").AddComponent<Idle>());
        runtime.Step(1.0f / 60.0f);  // runs every Start once
    }
    Runtime runtime;
    std::vector<Behaviour*> behaviours;
};

void BM_FrameOf10kIdleBehaviours(benchmark::State& state) {
    IdleScene scene;
    for (auto _ : state) scene.runtime.Step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOf10kIdleBehaviours);

void BM_Baseline_VirtualCallsOver10k(benchmark::State& state) {
    IdleScene scene;
    for (auto _ : state) {
        for (Behaviour* b : scene.behaviours) b->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_VirtualCallsOver10k);

} // namespace
} // namespace tq
