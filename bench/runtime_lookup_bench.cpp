// Finding objects by name and by class, the start queue and waiting routines at scale.
// Growth benchmarks run at 1,000 and 10,000.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bare_coroutine.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Marker final : public Behaviour {
    TQ_CLASS(Marker, Behaviour)
};
void Marker::Describe(ClassBuilder<Marker>&) {}

class Starter final : public Behaviour {
    TQ_CLASS(Starter, Behaviour)
public:
    void Start() override { ++starts; }
    static inline uint64_t starts = 0;
};
void Starter::Describe(ClassBuilder<Starter>&) {}

// Times `op` on a fresh runtime made by `setup`; making and tearing down are not timed.
template <class Setup, class Op>
void Measure(benchmark::State& state, Setup setup, Op op) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<Runtime>(RuntimeConfig{});
        setup(*runtime, n);
        state.ResumeTiming();
        op(*runtime, n);
        benchmark::ClobberMemory();
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
}

// Each object looks another up once by name; the one sought comes last in scene order.
void BM_FindOncePerObject(benchmark::State& state) {
    Measure(
        state,
        [](Runtime& r, int n) {
            for (int i = 0; i < n; ++i) r.CreateObject("o" + std::to_string(i % 50));
            r.CreateObject("player");
            r.Step(kFrame);
        },
        [](Runtime& r, int n) {
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(r.Find("player"));
        });
}
BENCHMARK(BM_FindOncePerObject)->Arg(1000)->Arg(10000);

// The same by class: every object has a behaviour, only the last the one sought.
void BM_FindObjectOfTypeOncePerObject(benchmark::State& state) {
    Measure(
        state,
        [](Runtime& r, int n) {
            for (int i = 0; i < n; ++i) r.CreateObject("o").AddComponent<Starter>();
            r.CreateObject("target").AddComponent<Marker>();
            r.Step(kFrame);
        },
        [](Runtime& r, int n) {
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(r.FindObjectOfType<Marker>());
        });
}
BENCHMARK(BM_FindObjectOfTypeOncePerObject)->Arg(1000)->Arg(10000);

// N behaviours made disabled wait to start; one is enabled each frame for N frames.
void BM_StartQueueOneEnabledPerFrame(benchmark::State& state) {
    std::vector<Starter*> waiting;
    Measure(
        state,
        [&](Runtime& r, int n) {
            waiting.clear();
            for (int i = 0; i < n; ++i) {
                Starter* s = r.CreateObject("w").AddComponent<Starter>();
                s->SetEnabled(false);
                waiting.push_back(s);
            }
            r.Step(kFrame);
        },
        [&](Runtime& r, int) {
            for (Starter* s : waiting) {
                s->SetEnabled(true);
                r.Step(kFrame);
            }
        });
}
BENCHMARK(BM_StartQueueOneEnabledPerFrame)->Arg(1000)->Arg(10000);

class Waiter final : public Behaviour {
    TQ_CLASS(Waiter, Behaviour)
public:
    static Routine Tick(uint64_t& ticks, double seconds) {
        for (;;) {
            ++ticks;
            co_await Wait(seconds);
        }
    }
    static Routine TickFrames(uint64_t& ticks) {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};
void Waiter::Describe(ClassBuilder<Waiter>&) {}

// One frame of `count` routines each waiting 0.01 s, so every one is due every frame.
void RoutinesWaiting(benchmark::State& state, int count, bool seconds) {
    Runtime runtime(RuntimeConfig{});
    std::vector<Waiter*> waiters;
    for (int i = 0; i < count; ++i) waiters.push_back(runtime.CreateObject("w").AddComponent<Waiter>());
    runtime.Step(kFrame);
    std::vector<uint64_t> ticks(static_cast<size_t>(count));
    for (size_t i = 0; i < waiters.size(); ++i)
        waiters[i]->StartRoutine(seconds ? Waiter::Tick(ticks[i], 0.01) : Waiter::TickFrames(ticks[i]));
    uint64_t before = ticks.back();
    for (auto _ : state) runtime.Step(kFrame);
    if (ticks.back() - before < static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the routines were not resumed every frame");
}

void BM_RoutinesWaitingSeconds10k(benchmark::State& state) { RoutinesWaiting(state, 10000, true); }
BENCHMARK(BM_RoutinesWaitingSeconds10k);

void BM_RoutineResumes100k(benchmark::State& state) { RoutinesWaiting(state, 100000, false); }
BENCHMARK(BM_RoutineResumes100k);

void BM_Baseline_BareResumes10k(benchmark::State& state) { bench::BareResumes(state, 10000); }
BENCHMARK(BM_Baseline_BareResumes10k);
void BM_Baseline_BareResumes100k(benchmark::State& state) { bench::BareResumes(state, 100000); }
BENCHMARK(BM_Baseline_BareResumes100k);

} // namespace
} // namespace tq
