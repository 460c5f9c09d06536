// Loading a scene file against parsing the same text to a document with the project's
// JSON library (nlohmann::json), at 1,000 and 10,000 objects.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

class Payload final : public Behaviour {
    TQ_CLASS(Payload, Behaviour)
public:
    int count = 0;
    float speed = 1;
    std::string label;
    Link<SceneObject> target;
};
void Payload::Describe(ClassBuilder<Payload>& c) {
    TQ_FIELD(c, count);
    TQ_FIELD(c, speed);
    TQ_FIELD(c, label);
    TQ_FIELD(c, target);
}

// Objects as scene files write them: id, place, a parent for most, one behaviour with
// a number, a text and a link.
std::string SceneText(int count) {
    std::string text = "// a generated scene\n{ \"objects\": [\n";
    for (int i = 0; i < count; ++i) {
        std::string id = "o" + std::to_string(i);
        text += "{ \"id\": \"" + id + "\", \"position\": [" + std::to_string(i % 97) + ", 0.5, " +
                std::to_string(i % 13) + "]";
        if (i % 10) text += ", \"parent\": \"o" + std::to_string(i - i % 10) + "\"";
        text += ", \"components\": [ { \"class\": \"Payload\", \"count\": " + std::to_string(i) +
                ", \"speed\": 2.5, \"label\": \"ฟัน " + id + "\", \"target\": \"o0\" } ] }";
        text += i + 1 < count ? ",\n" : "\n";
    }
    return text + "] }\n";
}

// The load includes making the objects live, as a scene change does.
void BM_LoadScene(benchmark::State& state) {
    const std::string text = SceneText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<Runtime>(RuntimeConfig{});
        state.ResumeTiming();
        benchmark::DoNotOptimize(runtime->LoadObjectsFromText("bench", text).size());
        state.PauseTiming();
        if (runtime->log.Lines().size()) state.SkipWithError(runtime->log.Lines().front().c_str());
        runtime.reset();
        state.ResumeTiming();
    }
}

void BM_Baseline_ParseJson(benchmark::State& state) {
    const std::string text = SceneText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Json document = Json::parse(text, nullptr, false, true);
        benchmark::DoNotOptimize(document.size());
        state.PauseTiming();
        document = Json();
        state.ResumeTiming();
    }
}
// Each load is measured next to the parse of the same size, and each is the median of
// several runs: one run of each, minutes apart on a busy machine, compares the machine's
// moods more than the code.
constexpr int kRuns = 7;
void Repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(kRuns)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Apply(Repeated);
BENCHMARK(BM_Baseline_ParseJson)->Arg(1000)->Apply(Repeated);
BENCHMARK(BM_LoadScene)->Arg(10000)->Apply(Repeated);
BENCHMARK(BM_Baseline_ParseJson)->Arg(10000)->Apply(Repeated);

} // namespace
} // namespace tq
