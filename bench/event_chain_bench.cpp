// ActivateEvent on chains of 30 and 3,000 immediate steps (flags and variables), per
// step, against a plain loop doing the same 30 writes through virtual calls; and one
// frame of a chain that waits a frame at every step, at several chain lengths.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

constexpr int kSteps = 30;

struct ChainScene {
    ChainScene() : runtime(RuntimeConfig{}) {
        object = &runtime.CreateObject("chain");
        activator = object->AddComponent<EventActivator>();
        activator->startCondition = EventActivator::StartConditions::None;
    }
    Runtime runtime;
    SceneObject* object;
    EventActivator* activator;
};

// Flags and variables alternately, every step finishing at once.
void AddImmediateSteps(ChainScene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        EventSetting& step = *scene.object->AddComponent<EventSetting>();
        step.intVar = i % EventSetting::kGlobalCount;
        if (i % 2 == 0) {
            step.type = ParametersType::ControlBoolean;
            step.boolVar = true;
        } else {
            step.type = ParametersType::ControlVariable;
            step.math = IntValueSet::Plus;
            step.intVar2 = 1;
        }
    }
    scene.runtime.Step(1.0f / 60.0f);
}

void RunImmediateChain(benchmark::State& state, int count) {
    ChainScene scene;
    AddImmediateSteps(scene, count);
    for (auto _ : state) {
        scene.activator->ActivateEvent();
        benchmark::ClobberMemory();
    }
    if (scene.activator->eventRunning) state.SkipWithError("the chain did not end");
    state.counters["seconds_per_step"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ActivateEventChainOf30(benchmark::State& state) { RunImmediateChain(state, kSteps); }
BENCHMARK(BM_ActivateEventChainOf30);

void BM_ActivateEventChainOf3000(benchmark::State& state) { RunImmediateChain(state, 3000); }
BENCHMARK(BM_ActivateEventChainOf3000);

// One frame of a chain of zero-second waits, so one step hands on per frame.
void BM_FrameOfWaitingChain(benchmark::State& state) {
    ChainScene scene;
    for (int i = 0; i < state.range(0); ++i) {
        EventSetting& step = *scene.object->AddComponent<EventSetting>();
        step.type = ParametersType::Wait;
        step.floatVar = 0;
    }
    scene.runtime.Step(1.0f / 60.0f);
    for (auto _ : state) {
        if (!scene.activator->eventRunning) scene.activator->ActivateEvent();
        scene.runtime.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameOfWaitingChain)->Arg(100)->Arg(1000)->Arg(10000);

struct PlainStep {
    virtual ~PlainStep() = default;
    virtual void Run() = 0;
};
struct PlainFlag final : PlainStep {
    explicit PlainFlag(int i) : id(i) {}
    void Run() override { EventSetting::globalBoolean[static_cast<size_t>(id)] = true; }
    int id;
};
struct PlainAdd final : PlainStep {
    explicit PlainAdd(int i) : id(i) {}
    void Run() override { EventSetting::globalInt[static_cast<size_t>(id)] += 1; }
    int id;
};

void BM_Baseline_30VirtualWrites(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainStep>> steps;
    for (int i = 0; i < kSteps; ++i) {
        if (i % 2 == 0) steps.push_back(std::make_unique<PlainFlag>(i));
        else steps.push_back(std::make_unique<PlainAdd>(i));
    }
    for (auto _ : state) {
        for (auto& s : steps) s->Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_30VirtualWrites);

} // namespace
} // namespace tq
