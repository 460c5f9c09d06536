// ActivateEvent on a chain of 30 immediate steps (flags and variables), per step,
// against a plain loop doing the same 30 writes through virtual calls.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "platform/core/runtime.h"

namespace tq {
namespace {

constexpr int kSteps = 30;

void BM_ActivateEventChainOf30(benchmark::State& state) {
    Runtime runtime(RuntimeConfig{});
    SceneObject& object = runtime.CreateObject("chain");
    EventActivator& activator = *object.AddComponent<EventActivator>();
    activator.startCondition = EventActivator::StartConditions::None;
    for (int i = 0; i < kSteps; ++i) {
        EventSetting& step = *object.AddComponent<EventSetting>();
        step.intVar = i;
        if (i % 2 == 0) {
            step.type = ParametersType::ControlBoolean;
            step.boolVar = true;
        } else {
            step.type = ParametersType::ControlVariable;
            step.math = IntValueSet::Plus;
            step.intVar2 = 1;
        }
    }
    runtime.Step(1.0f / 60.0f);
    for (auto _ : state) {
        activator.ActivateEvent();
        benchmark::ClobberMemory();
    }
    if (activator.eventRunning) state.SkipWithError("the chain did not end");
    state.counters["seconds_per_step"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActivateEventChainOf30);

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
