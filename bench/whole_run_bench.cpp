// The whole run played headless by the tests' scripted child at 1/60 s frames: how many
// game seconds pass per wall second, and the costliest frame of any stage against a
// frame of the same scene with its behaviours idle.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "app/whole_run.h"
#include "ratio_reporter.h"

namespace tq {
namespace {

// This thread's CPU time: on a shared machine a frame that waited for a core would
// otherwise count as the busiest.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double PlayOnce(std::map<std::string, double>* busiest) {
    Child c;
    RunSeen seen;
    if (busiest) {
        // The render hook is the run's own panel watch; a frame is timed from one input
        // poll to the next, in the stage it ran in, in this thread's CPU time.
        // The first frames of a scene load it and start its behaviours: not play.
        c.world.runtime.pollInput = [&c, busiest, last = 0.0, lastScene = std::string(),
                                     framesIn = 0](InputState&, const TimeState&) mutable {
            const double now = ThreadSeconds();
            const std::string& scene = c.world.runtime.SceneName();
            framesIn = scene == lastScene ? framesIn + 1 : 0;
            lastScene = scene;
            if (framesIn > 2 && scene.rfind("Game", 0) == 0)
                (*busiest)[scene] = std::max((*busiest)[scene], now - last);
            last = now;
        };
    }
    if (!PlayWholeRun(c, true, "มานี", seen)) std::cerr << "whole run: the child did not reach the ending\n";
    return c.world.runtime.Time().unscaledTime;
}

void BM_WholeRunAt60(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) gameSeconds += PlayOnce(nullptr);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRunAt60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same count of frames on an empty runtime: what the engine's frame costs alone.
void BM_Baseline_EmptyFramesOfARun(benchmark::State& state) {
    const auto frames = static_cast<long>(PlayOnce(nullptr) * 60);
    for (auto _ : state) {
        TestWorld empty(TQ_CONTENT_DIR, 1.0f / 60.0f);
        empty.Step(static_cast<int>(frames));
    }
}
BENCHMARK(BM_Baseline_EmptyFramesOfARun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The stage with the costliest frame in a played run (several runs, the least of their
// maxima), and that cost in seconds; found once for both benchmarks below.
const std::pair<std::string, double>& BusiestFrame() {
    static const std::pair<std::string, double> found = [] {
        std::map<std::string, double> least;
        for (int run = 0; run < 3; ++run) {
            std::map<std::string, double> busiest;
            PlayOnce(&busiest);
            for (auto& [scene, cost] : busiest) least[scene] = run == 0 ? cost : std::min(least[scene], cost);
        }
        std::pair<std::string, double> worst{"", 0};
        for (auto& [scene, cost] : least)
            if (cost > worst.second) worst = {scene, cost};
        return worst;
    }();
    return found;
}

void BM_BusiestStageFrame(benchmark::State& state) {
    const auto& [scene, cost] = BusiestFrame();
    for (auto _ : state) state.SetIterationTime(cost);
    state.SetLabel(scene);
}
BENCHMARK(BM_BusiestStageFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

// A frame of the busiest stage's scene at its start with time scale 0: every behaviour
// runs, but no clock, routine or picture moves.
void BM_Baseline_IdleStageFrame(benchmark::State& state) {
    const std::string& scene = BusiestFrame().first;
    TestWorld world(TQ_CONTENT_DIR, 1.0f / 60.0f);
    world.runtime.LoadSceneNow(scene);
    world.StepSeconds(0.2);
    world.runtime.SetTimeScale(0);
    for (auto _ : state) world.Step();
    state.SetLabel(scene);
}
BENCHMARK(BM_Baseline_IdleStageFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tq

int main(int argc, char** argv) {
    return tq::bench::RunWithRatios(argc, argv,
                                    {
                                        // For the record; the target is game seconds per wall second.
                                        {"BM_WholeRunAt60", "BM_Baseline_EmptyFramesOfARun", 0},
                                        {"BM_BusiestStageFrame", "BM_Baseline_IdleStageFrame", 0},
                                    });
}
