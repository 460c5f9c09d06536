/*
 * Plays one scene in an SDL window by wiring the window, renderer, sound and input to a Runtime
 * through callbacks. Each played frame steps the runtime, builds the UI list, draws the view and
 * the UI, and swaps. Live play measures the time between frames, while a screenshot run steps a
 * fixed time and saves its last picture before the swap. The callbacks refer to local objects, so
 * the order in which those are declared matters.
 */
#include "app/window_runner.h"

#include <SDL.h>
#include <cstdio>
#include <ostream>

#include "platform/backends/sdl/gl_renderer.h"
#include "platform/backends/sdl/sdl_audio.h"
#include "platform/backends/sdl/sdl_image_file.h"
#include "platform/backends/sdl/sdl_input.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/engine/runtime.h"
#include "platform/input/scripted_input.h"
#include "platform/render/scene_view.h"

namespace tq {

namespace {

// The UI lays itself out for the window's drawable size, once the runtime keeps one.
template <class R>
void SetScreen(R& runtime, int width, int height) {
    // The test depends on the template parameter R, so a runtime without a screen simply drops
    // this branch; in an ordinary function the missing member would not compile.
    if constexpr (requires { runtime.screen.width = 0; }) {
        runtime.screen.width = width;
        runtime.screen.height = height;
    }
}

// Returns 0 after a normal end, 1 if the scene does not load or the picture cannot be written, and
// 3 if the display, window or renderer cannot be had.
int RunWindowed(const WindowOptions& options, std::ostream& out, std::ostream& err) {
    std::string reason;
    if (!DisplayAvailable(reason)) {
        err << "toothquest: cannot open a window: " << reason << "; run under xvfb-run or use --headless\n";
        return 3;
    }
    Runtime runtime(RuntimeConfig{options.run.contentRoot, options.run.seed, options.run.generatedRoot});
    runtime.log.SetEcho([&](const std::string& line) {
        char stamp[32];
        // At 1.5 seconds the stamp reads "[   1.500] ". Unscaled time keeps it moving while the
        // game's time scale is 0.
        std::snprintf(stamp, sizeof stamp, "[%8.3f] ", runtime.Time().unscaledTime);
        out << stamp << line << '\n';
    });
    auto report = [&](const std::string& line) { runtime.log.Write(line); };

    const bool capture = !options.screenshot.empty();
    SdlWindow::Options windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    // A screenshot run steps fixed time, so waiting for the display would only slow it down.
    windowOptions.vsync = !capture;
    auto window = SdlWindow::Open(windowOptions, reason);
    if (!window) {
        err << "toothquest: cannot open a window: " << reason << "\n";
        return 3;
    }
    GlRenderer renderer;
    if (std::string error = renderer.Init(window->IsGles(), options.run.contentRoot, report, options.run.generatedRoot);
        !error.empty()) {
        err << "toothquest: cannot draw: " << error << "\n";
        return 3;
    }
    SdlAudio audio(options.run.contentRoot, report, options.run.generatedRoot);
    // This refers to the local audio object. The unhook guard is declared after it and so
    // destroyed before it, which clears the callback while the device still exists.
    runtime.audio.backend = [&](const SoundEvent& e) { audio.Handle(e); };
    // The runtime outlives the sound device: the players of its last scene stop unheard.
    struct Unhook {
        AudioOutput& output;
        ~Unhook() { output.backend = nullptr; }
    } unhook{runtime.audio};

    SdlInput input(*window);
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    // Set before the scene loads, so that its first code already finds the real size.
    SetScreen(runtime, width, height);
    runtime.pollInput = [&](InputState& state, const TimeState& time) {
        // The devices are read first and the script is fed on top, into the same state.
        input.Pump(state);
        if (options.run.input) options.run.input->Feed(state, time);
        if (input.focusChanged) {
            audio.SetPaused(!input.focused);
            input.focusChanged = false;
        }
        window->DrawableSize(width, height);
        SetScreen(runtime, width, height);
    };
    SceneView view;
    runtime.render = [&] {
        // Only fills the view; DrawFrame draws it after the step. A height of 0 counts as 1 to
        // avoid dividing by zero.
        BuildSceneView(runtime, static_cast<float>(width) / static_cast<float>(std::max(height, 1)), view);
    };

    if (!runtime.LoadSceneNow(options.run.scene)) return 1;

    UiDrawList ui;
    // Adding 0.5 rounds to the nearest frame, so 2 s at 1/60 s gives 120 even if the division
    // lands just below. Only a screenshot run counts frames; live play compares elapsed time.
    const long frames = options.seconds ? static_cast<long>(*options.seconds / options.run.frameTime + 0.5) : -1;
    Uint64 last = SDL_GetPerformanceCounter();
    const auto ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    double elapsed = 0;
    for (long frame = 0;; ++frame) {
        // Out of focus (another app in front, the tablet's home button) the game holds
        // still: no frame runs, so no clock, wait or routine moves, and the sound is paused.
        // The events are still read, to notice the focus coming back and a quit.
        if (!capture && !input.focused) {
            // No step runs here, so the events are pumped directly instead of through pollInput.
            input.Pump(runtime.input);
            if (input.focusChanged) {
                audio.SetPaused(!input.focused);
                input.focusChanged = false;
            }
            if (input.quitRequested) break;
            SDL_Delay(50);
            // Restarts the measurement, or the whole time out of focus would arrive as one huge
            // step.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        float dt = options.run.frameTime;
        if (!capture) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
            last = now;
        }
        // The first frame has no earlier one to measure from, so it takes the fixed frame time.
        runtime.Step(frame == 0 ? options.run.frameTime : dt);
        elapsed += frame == 0 ? options.run.frameTime : dt;
        audio.SetListenerVolume(runtime.audio.listenerVolume);
        ui.Clear();
        if (options.buildUi) options.buildUi(runtime, ui);
        renderer.DrawFrame(view, ui, width, height);
        // With 120 frames the last index is 119. A count of 0 or -1 still yields one frame, and a
        // quit ends a screenshot run early with its picture saved.
        bool done = input.quitRequested || runtime.QuitRequested() ||
                    (capture ? frame + 1 >= std::max(frames, 1L) : options.seconds && elapsed >= *options.seconds);
        if (done && capture) {
            // Pixels are read before the swap, after which the back buffer's contents are
            // undefined.
            std::string error = SavePng(options.screenshot, width, height, renderer.ReadPixels(width, height));
            if (!error.empty()) {
                err << "toothquest: cannot write " << options.screenshot.string() << ": " << error << "\n";
                return 1;
            }
        }
        window->Swap();
        if (done) break;
    }
    out.flush();
    return 0;
}

} // namespace

int RunWindow(const WindowOptions& options, std::ostream& out, std::ostream& err) {
    int code = RunWindowed(options, out, err);
    // Runs after RunWindowed has returned, so its window, renderer and audio are already
    // destroyed, also after an early failure.
    SDL_Quit();
    return code;
}

} // namespace tq
