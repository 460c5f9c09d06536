/*
 * Runs the registered benchmarks and turns their times into ratios between pairs of them. As the
 * library reports each batch of runs, the reporter still prints the usual table but also stores
 * one time and the counters under the benchmark's name. Once all have run, the pairs are looked up
 * in those maps by name, each ratio found is printed and checked against its limit, and the stored
 * counters follow.
 */
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace tq::bench {

namespace {

// Keeps each benchmark's median (or only) time per iteration, in nanoseconds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the ratio lines are read by people and scripts alike.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // The first repetition fills the entry and later ones are ignored; a median, reported
            // after its repetitions, then overwrites it.
            bool single = run.run_type == Run::RT_Iteration && !medians.count(name);
            if (median || single) medians[name] = run.GetAdjustedRealTime() * Factor(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                if (median || single) counters[name + "/" + counter] = value;
        }
    }

    std::map<std::string, double> medians;
    std::map<std::string, double> counters;

private:
    static double Factor(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }
};

} // namespace

int RunWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int status = 0;
    for (const RatioPair& pair : pairs) {
        auto m = reporter.medians.find(pair.measured);
        auto b = reporter.medians.find(pair.baseline);
        // A benchmark left out by --benchmark_filter has no entry, so its pair is skipped and
        // leaves the status as it was.
        if (m == reporter.medians.end() || b == reporter.medians.end() || b->second <= 0) continue;
        // Times of 600,000 ns for 3,000 items and 6,000 ns for 30 both come to 200 ns per item, a
        // ratio of 1.
        double ratio = (m->second / pair.measuredItems) / (b->second / pair.baselineItems);
        if (pair.limit <= 0) {
            std::printf("ratio %s / %s = %.2f\n", pair.measured.c_str(), pair.baseline.c_str(), ratio);
            continue;
        }
        bool ok = ratio <= pair.limit;
        if (!ok) status = 1;
        std::printf("ratio %s / %s = %.2f (limit %.2f) %s\n", pair.measured.c_str(), pair.baseline.c_str(), ratio,
                    pair.limit, ok ? "ok" : "OVER");
    }
    for (const auto& [name, value] : reporter.counters) std::printf("counter %s = %.4g\n", name.c_str(), value);
    benchmark::Shutdown();
    return status;
}

} // namespace tq::bench
