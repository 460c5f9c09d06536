// Text layout: an unchanged label asked for again must cost no more than the cache
// lookup itself; a Thai paragraph against an ASCII one of the same length; the cache hit
// among 1,000 and 10,000 cached labels.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/grapheme.h"
#include "platform/text/text_engine.h"
#include "platform/text/utf8.h"
#include "ratio_reporter.h"

namespace tq {
namespace {

// Times TextEngine::Layout on cached and uncached text and hands pairs of rows to RunWithRatios.
// The cached label rows share one engine, the uncached rows share another, and each cache-size run
// fills an engine of its own. ShapeCount guards the cached rows: if it moves during the loop, the
// row measured shaping and is reported as an error.
const std::string kLabel = "แปรงฟันวันละสองครั้งนะจ๊ะ 🦷";
constexpr float kWidth = 400;

TextEngine& Engine() {
    static TextEngine engine;
    return engine;
}

void BM_LayoutUnchangedLabel(benchmark::State& state) {
    TextStyle style;
    // Fills the cache before timing. The count is read after this call, so that the first shaping
    // is not taken for a miss in the loop.
    Engine().Layout(kLabel, style, kWidth);
    size_t shaped = Engine().ShapeCount();
    for (auto _ : state) benchmark::DoNotOptimize(Engine().Layout(kLabel, style, kWidth));
    if (Engine().ShapeCount() != shaped) state.SkipWithError("the unchanged label was shaped again");
}
BENCHMARK(BM_LayoutUnchangedLabel);

void BM_Baseline_CacheLookup(benchmark::State& state) {
    TextStyle style;
    Engine().Layout(kLabel, style, kWidth);
    // The same arguments as in BM_LayoutUnchangedLabel, so both rows look up the same entry.
    for (auto _ : state) benchmark::DoNotOptimize(Engine().Cached(kLabel, style, kWidth));
}
BENCHMARK(BM_Baseline_CacheLookup);

// Shaping and rasterising every time: the cache holds nothing.
TextEngine& Uncached() {
    static TextEngine engine([] {
        TextEngine::Options options;
        options.cacheEntries = 0;
        return options;
    }());
    return engine;
}

// Adds whole sentences, then cuts to the exact length: the ASCII sentence has 54 code points, so
// four copies make 216, cut to 200. The sentence must not be empty, or the loop would not end.
std::string Repeat(std::string_view sentence, size_t codePoints) {
    std::string text;
    while (CodePointCount(text) < codePoints) text += sentence;
    return std::string(TruncateCodePoints(text, codePoints));
}

void LayOutParagraph(benchmark::State& state, const std::string& text) {
    TextStyle style;
    for (auto _ : state) benchmark::DoNotOptimize(Uncached().Layout(text, style, kWidth));
    state.counters["code_points"] = static_cast<double>(CodePointCount(text));
}

void BM_LayoutThaiParagraph200(benchmark::State& state) {
    LayOutParagraph(state, Repeat("ฟันของหนูต้องแปรงทุกวันนะจ๊ะ กินผักผลไม้ทุกวันฟันจะแข็งแรง ", 200));
}
BENCHMARK(BM_LayoutThaiParagraph200);

void BM_LayoutAsciiParagraph200(benchmark::State& state) {
    LayOutParagraph(state, Repeat("Brush your teeth twice a day and eat fruit every day. ", 200));
}
BENCHMARK(BM_LayoutAsciiParagraph200);

void BM_LayoutLabelUncached(benchmark::State& state) { LayOutParagraph(state, kLabel); }
BENCHMARK(BM_LayoutLabelUncached);

// A hit on one label while `count` others are cached.
void CacheHitAmong(benchmark::State& state, int count) {
    TextEngine::Options options;
    // Both limits leave room to spare, because an evicted label would be shaped again and fail the
    // check below.
    options.cacheEntries = static_cast<size_t>(count) + 1;
    options.cacheBytes = size_t{1} << 30;
    TextEngine engine(options);
    TextStyle small;
    small.size = 6;
    for (int i = 0; i < count; ++i) engine.Layout("ป้าย " + std::to_string(i), small, 0);
    // One of the labels already laid out, from the middle of the order: number 5000 of 0 to 9999.
    std::string label = "ป้าย " + std::to_string(count / 2);
    for (auto _ : state) benchmark::DoNotOptimize(engine.Layout(label, small, 0));
    // The engine is new in each call, so filling it accounts for exactly count shapings and the
    // timed loop must add none.
    if (engine.ShapeCount() != static_cast<size_t>(count)) state.SkipWithError("a cached label was shaped again");
}

void BM_CacheHitAmong10k(benchmark::State& state) { CacheHitAmong(state, 10000); }
BENCHMARK(BM_CacheHitAmong10k);

void BM_CacheHitAmong1k(benchmark::State& state) { CacheHitAmong(state, 1000); }
BENCHMARK(BM_CacheHitAmong1k);

} // namespace
} // namespace tq

int main(int argc, char** argv) {
    // The names must match the registered functions. With ten times as many labels, the 2.0 pair
    // would show a lookup whose cost grows in step with the cache.
    return tq::bench::RunWithRatios(argc, argv,
                                    {
                                        {"BM_LayoutUnchangedLabel", "BM_Baseline_CacheLookup", 1.2},
                                        {"BM_CacheHitAmong10k", "BM_CacheHitAmong1k", 2.0},
                                        // For the record: Thai against ASCII, and what the cache saves.
                                        {"BM_LayoutThaiParagraph200", "BM_LayoutAsciiParagraph200", 0},
                                        {"BM_LayoutLabelUncached", "BM_LayoutUnchangedLabel", 0},
                                    });
}
