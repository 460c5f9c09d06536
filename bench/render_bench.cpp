// One frame of a UI with 500 sprites and 100 unchanged Thai labels in a real window,
// against a frame that only clears the same window. Run under a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "ratio_reporter.h"
#include "thai_label.h"
#include "window_harness.h"

namespace {

using tq::testing::WindowHarness;

// The window is made on the first call, which main() places after its display check, and both
// benchmarks then draw into the same one.
WindowHarness& Harness() {
    static WindowHarness harness(1280, 720);
    return harness;
}

// Lays the sprites out in 25 columns and 20 rows, with a label over every fifth. The pictures are
// shared: entries 0 to 9 are the sprite images and 10 to 109 the labels, so the order in which
// they are pushed matters to the indexing below.
tq::UiDrawList BusyCanvas() {
    static std::vector<std::shared_ptr<tq::ImageData>> pictures;
    if (pictures.empty()) {
        for (int i = 0; i < 10; ++i) {
            auto image = std::make_shared<tq::ImageData>();
            image->width = image->height = 64;
            for (int p = 0; p < 64 * 64; ++p)
                image->rgba.insert(image->rgba.end(), {static_cast<uint8_t>(20 * i), 160, 90, 255});
            pictures.push_back(image);
        }
        for (int i = 0; i < 100; ++i)
            pictures.push_back(tq::testing::RenderThaiLabel("แปรงฟัน " + std::to_string(i) + " ครั้ง", 20));
    }
    tq::UiDrawList list;
    for (int i = 0; i < 500; ++i) {
        tq::UiQuad q;
        q.position = {static_cast<float>(i % 25) * 50, static_cast<float>(i / 25) * 34};
        q.size = {48, 32};
        q.image = pictures[static_cast<size_t>(i % 10)];
        q.clearStencil = i == 0;
        list.quads.push_back(q);
        if (i % 5 == 4) {
            // Sprite 4 takes entry 10 and sprite 499 takes 10 + 99 = 109, the last, so each label
            // is used once.
            const auto& label = pictures[10 + static_cast<size_t>(i / 5)];
            tq::UiQuad t;
            t.position = q.position;
            t.size = {static_cast<float>(label->width), static_cast<float>(label->height)};
            t.image = label;
            t.color = {0, 0, 0, 1};
            list.quads.push_back(t);
        }
    }
    return list;
}

void Frame(benchmark::State& state, const tq::UiDrawList& ui) {
    WindowHarness& h = Harness();
    tq::SceneView view;
    view.background = {1, 1, 1, 1};
    h.renderer.DrawFrame(view, ui, h.width, h.height); // uploads happen here, once
    for (auto _ : state) {
        h.renderer.DrawFrame(view, ui, h.width, h.height);
        // GL calls may return before the drawing is done. Waiting here puts the rendering itself
        // into the iteration's time, not just the queueing of commands.
        glFinish();
    }
    // Read after the loop, so these describe the last frame drawn, not a sum over the iterations.
    state.counters["draw_calls"] = h.renderer.LastFrame().drawCalls;
    state.counters["uploads"] = h.renderer.LastFrame().uploads;
}

void BM_Baseline_ClearOnlyFrame1280x720(benchmark::State& state) { Frame(state, {}); }
BENCHMARK(BM_Baseline_ClearOnlyFrame1280x720)->Unit(benchmark::kMillisecond);

void BM_Frame500SpritesAnd100ThaiLabels(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; a
    // static list keeps the same images from call to call.
    static const tq::UiDrawList canvas = BusyCanvas();
    Frame(state, canvas);
}
BENCHMARK(BM_Frame500SpritesAnd100ThaiLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Having no display ends with 0, so a machine without one does not count as a failure; a
    // display on which the window cannot be made ends with 1.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("render benchmark: no display; run it as xvfb-run -a %s\n", argv[0]);
        return 0;
    }
    if (!Harness().Ready()) {
        std::printf("render benchmark: no window: %s\n", Harness().Error().c_str());
        return 1;
    }
    // Recorded, not judged: the time depends on the driver (llvmpipe under Xvfb).
    return tq::bench::RunWithRatios(argc, argv,
                                    {{"BM_Frame500SpritesAnd100ThaiLabels", "BM_Baseline_ClearOnlyFrame1280x720", 0}});
}
