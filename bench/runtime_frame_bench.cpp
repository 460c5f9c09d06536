// One frame of a scene of 10,000 behaviours whose each-frame operation does nothing,
// against a plain loop of virtual calls over the same behaviours.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

constexpr int kBehaviours = 10000;

class Idle final : public Behaviour {
    TQ_CLASS(Idle, Behaviour)
public:
    void Update() override {}
};

void Idle::Describe(ClassBuilder<Idle>&) {}

struct IdleScene {
    IdleScene() : runtime(RuntimeConfig{}) {
        for (int i = 0; i < kBehaviours; ++i) behaviours.push_back(runtime.CreateObject("idle").AddComponent<Idle>());
        runtime.Step(1.0f / 60.0f); // runs every Start once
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
