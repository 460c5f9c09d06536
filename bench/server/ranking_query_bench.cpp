// The cost of one ranking query (place and top ten) as the store grows from ten thousand to
// a million records, against reading the newest record through the same store as the baseline.
#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <memory>
#include <random>

#include "sqlite_score_store.h"
#include "temp_dir.h"
#include "token.h"

namespace {

enum class Scores { Game, Spread };

struct FilledStore {
    tq::test::TempDir folder;
    std::unique_ptr<tq::SqliteScoreStore> store;
    std::vector<std::string> sampleTokens;
};

// Game: totals a child can reach, so there are many ties. Spread: the whole 32-bit range.
std::int32_t DrawScore(std::mt19937& random, Scores scores) {
    if (scores == Scores::Game) return static_cast<std::int32_t>(random() % 1700);
    return static_cast<std::int32_t>(random());
}

FilledStore& StoreWith(std::int64_t records, Scores scores) {
    static std::map<std::pair<std::int64_t, Scores>, std::unique_ptr<FilledStore>> filled;
    auto& slot = filled[{records, scores}];
    if (slot) return *slot;
    slot = std::make_unique<FilledStore>();
    // Loading without a sync per commit; the queries measured afterwards are the same.
    tq::SqliteOptions options{(slot->folder.Path() / "bench.sqlite").string(), 1, false};
    slot->store = std::make_unique<tq::SqliteScoreStore>(options);
    std::mt19937 random(42);
    const std::int64_t everyNth = std::max<std::int64_t>(1, records / 4096);
    for (std::int64_t i = 0; i < records; ++i) {
        const std::string token = tq::NewToken();
        tq::ScoreRecord record{"ชื่อ " + std::to_string(i), "7", "ครู", "คุณครู", DrawScore(random, scores)};
        // Handed in without waiting, so the writer loads them in large batches.
        slot->store->Save({token, std::move(record), "", false}, [](tq::SaveOutcome, const std::string&) {});
        if (i % everyNth == 0) slot->sampleTokens.push_back(token);
        if (i % 10000 == 9999) slot->store->Drain();
    }
    slot->store->Drain();
    std::shuffle(slot->sampleTokens.begin(), slot->sampleTokens.end(), random);
    return *slot;
}

void RankOf(benchmark::State& state, Scores scores) {
    FilledStore& filled = StoreWith(state.range(0), scores);
    std::size_t next = 0;
    for (auto _ : state) {
        auto ranking = filled.store->RankOf(filled.sampleTokens[next++ % filled.sampleTokens.size()]);
        benchmark::DoNotOptimize(ranking);
    }
}

void Baseline(benchmark::State& state) {
    FilledStore& filled = StoreWith(state.range(0), Scores::Game);
    for (auto _ : state) benchmark::DoNotOptimize(filled.store->Recent(1));
}

BENCHMARK(Baseline)->Arg(10000)->Name("Baseline/newest");
BENCHMARK_CAPTURE(RankOf, game, Scores::Game)->Arg(10000)->Arg(1000000);
BENCHMARK_CAPTURE(RankOf, spread, Scores::Spread)->Arg(10000)->Arg(1000000);

// Prints each run as a ratio to the baseline, and the 1M / 10k ratio per family.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double base = times["Baseline/newest/10000"];
        if (base > 0) {
            for (const auto& [name, time] : times) std::cout << name << ": " << time / base << " x baseline\n";
        }
        for (const char* family : {"RankOf/game", "RankOf/spread"}) {
            const std::string prefix = family;
            if (times.count(prefix + "/10000") && times.count(prefix + "/1000000")) {
                std::cout << family << " 1M / 10k: " << times[prefix + "/1000000"] / times[prefix + "/10000"] << "\n";
            }
        }
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
