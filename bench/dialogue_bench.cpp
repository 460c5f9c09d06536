// A frame of a screen with a dialogue typing a 300-character Thai text, against the same
// frame with the dialogue box closed. A frame is the runtime's step and the UI draw list
// the renderer is handed, so the label's new layout after each letter is counted. The
// finished dialogue, only shown, is measured too: the difference is the typing.

#include <benchmark/benchmark.h>

#include <string>

#include "events/animate_text.h"
#include "events/event_activator.h"
#include "events/event_setting.h"
#include "platform/engine/runtime.h"
#include "platform/text/utf8.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"
#include "ratio_reporter.h"

namespace tq {
namespace {

constexpr float kFrame = 1.0f / 60;

std::string ThaiText(size_t codePoints) {
    const std::string sentence = "ฟันของหนูต้องแปรงทุกวัน เช้าและก่อนนอน ใช้ยาสีฟันผสมฟลูออไรด์นิดเดียวพอ "
                                 "แล้วอย่าลืมกินผักผลไม้ ดื่มน้ำเปล่า ลดขนมหวานเหนียว ๆ นะจ๊ะ ";
    std::string text;
    while (CodePointCount(text) < codePoints) text += sentence;
    return std::string(TruncateCodePoints(text, codePoints));
}

// A stage screen: a canvas with a background, a title and the (closed) dialogue box.
struct Screen {
    Runtime runtime{RuntimeConfig{TQ_CONTENT_DIR, 1, TQ_GENERATED_DIR}};
    EventActivator* activator = nullptr;
    UiDrawList list;

    Screen() {
        runtime.LoadObjectsFromText("dialogue bench", R"({ "objects": [
          { "id": "canvas", "components": [ { "class": "Canvas" } ] },
          { "id": "bg", "parent": "canvas", "components": [
              { "class": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              { "class": "UiImage", "sprite": "art/bg_kitchen.png" } ] },
          { "id": "title", "parent": "canvas", "components": [
              { "class": "RectLayout", "anchoredPosition": [0, 300], "sizeDelta": [800, 60] },
              { "class": "TextLabel", "text": "เที่ยวสวนฟันสวย", "fontSize": 40 } ] },
          { "id": "box", "parent": "canvas", "active": false, "components": [
              { "class": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                "anchoredPosition": [0, 14], "sizeDelta": [1200, 270] },
              { "class": "UiImage", "sprite": "art/panel_dialogue.png" } ] },
          { "id": "text", "parent": "box", "active": false, "components": [
              { "class": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-110, -84] },
              { "class": "TextLabel", "fontSize": 30 } ] },
          { "id": "chain", "components": [
              { "class": "EventActivator", "startCondition": "None" },
              { "class": "EventSetting", "type": "Dialogue", "showText": "text", "textBoxVar": "box" } ] } ] })");
        activator = runtime.Find("chain")->GetComponent<EventActivator>();
        runtime.Find("chain")->GetComponent<EventSetting>()->message = ThaiText(300);
        Frame();
    }

    void Frame() {
        runtime.Step(kFrame);
        BuildUiDrawList(runtime, list);
        benchmark::DoNotOptimize(list.quads.data());
    }
};

void BM_FrameTypingThaiDialogue(benchmark::State& state) {
    Screen screen;
    screen.activator->ActivateEvent();
    screen.Frame();
    AnimateText* typer = screen.runtime.FindObjectOfType<AnimateText>();
    if (!typer) {
        state.SkipWithError("no typer");
        return;
    }
    int restarts = 0;
    for (auto _ : state) {
        // Type the text again and again, so every frame is a typing frame.
        if (!typer->Typing()) {
            typer->StartAnimate(typer->wordComplete);
            ++restarts;
        }
        screen.Frame();
    }
    state.counters["clusters_typed"] = benchmark::Counter(static_cast<double>(typer->Typed()));
    state.counters["restarts"] = restarts;
}
BENCHMARK(BM_FrameTypingThaiDialogue)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same dialogue once its text is complete: what is left is showing it.
void BM_FrameShowingTypedDialogue(benchmark::State& state) {
    Screen screen;
    screen.activator->ActivateEvent();
    screen.Frame();
    screen.runtime.FindObjectOfType<AnimateText>()->DoneText();
    screen.Frame();
    for (auto _ : state) screen.Frame();
}
BENCHMARK(BM_FrameShowingTypedDialogue)->Unit(benchmark::kMicrosecond);

void BM_Baseline_FrameWithoutDialogue(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.Frame();
}
BENCHMARK(BM_Baseline_FrameWithoutDialogue)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tq

int main(int argc, char** argv) {
    return tq::bench::RunWithRatios(argc, argv,
                                    {{"BM_FrameTypingThaiDialogue", "BM_Baseline_FrameWithoutDialogue", 3},
                                     {"BM_FrameShowingTypedDialogue", "BM_Baseline_FrameWithoutDialogue", 0}});
}
