// One frame resuming 10,000 routines that each wait for the next frame, against a plain
// loop resuming 10,000 bare coroutines that do the same work.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdint>
#include <vector>

#include "bare_coroutine.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

constexpr int kRoutines = 10000;

class Ticker final : public Behaviour {
    TQ_CLASS(Ticker, Behaviour)
public:
    // The same work as the bare coroutine of the baseline, on the same kind of counter.
    static Routine Tick(uint64_t& ticks) {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

void BM_RoutineResumes10k(benchmark::State& state) {
    Runtime runtime(RuntimeConfig{});
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kRoutines; ++i) tickers.push_back(runtime.CreateObject("t").AddComponent<Ticker>());
    runtime.Step(1.0f / 60.0f);
    std::vector<uint64_t> ticks(kRoutines);
    for (size_t i = 0; i < tickers.size(); ++i) tickers[i]->StartRoutine(Ticker::Tick(ticks[i]));
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
    if (ticks.back() < 2) state.SkipWithError("the routines did not run");
}
BENCHMARK(BM_RoutineResumes10k);

void Ticker::Describe(ClassBuilder<Ticker>&) {}

void BM_Baseline_BareCoroutineResumes10k(benchmark::State& state) { bench::BareResumes(state, kRoutines); }
BENCHMARK(BM_Baseline_BareCoroutineResumes10k);

} // namespace
} // namespace tq
