/*
 * Drives a Runtime without a window, either through a set number of fixed steps or over the
 * content files to see what they log. Both functions install the log echo before loading, so
 * messages from loading are printed as well. An exit code of 0 means that the scene loaded, or
 * that the check found the log empty.
 */
#include "app/headless_runner.h"

#include <cstdio>
#include <ostream>

#include "platform/engine/runtime.h"
#include "platform/input/scripted_input.h"

namespace tq {

int RunHeadless(const RunOptions& options, std::ostream& out) {
    Runtime runtime(RuntimeConfig{options.contentRoot, options.seed, options.generatedRoot});
    runtime.log.SetEcho([&](const std::string& line) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%8.3f] ", runtime.Time().unscaledTime);
        out << stamp << line << '\n';
    });
    // The lambda holds its own shared pointer, so the script lives as long as the callback.
    if (options.input)
        runtime.pollInput = [script = options.input](InputState& state, const TimeState& time) {
            script->Feed(state, time);
        };
    if (!runtime.LoadSceneNow(options.scene)) return 1;
    // Half a frame is added before truncating: 10 seconds over a float 1/60 comes to just under
    // 600 and would otherwise lose a frame.
    auto frames = static_cast<long>(options.seconds / options.frameTime + 0.5);
    const int frameMs = static_cast<int>(options.frameTime * 1000);
    for (long i = 0; i < frames && !runtime.QuitRequested(); ++i) {
        runtime.Step(options.frameTime);
        // Frames run faster than real time; while a request is out, give it real time to answer.
        runtime.http.WaitForActivity(frameMs);
    }
    out.flush();
    return 0;
}

int CheckContent(const std::filesystem::path& contentRoot, const std::filesystem::path& generatedRoot,
                 std::ostream& out) {
    Runtime runtime(RuntimeConfig{contentRoot, RuntimeConfig{}.seed, generatedRoot});
    runtime.log.SetEcho([&](const std::string& line) { out << line << '\n'; });
    int files = 0;
    std::error_code ec;
    for (const char* folder : {"scenes", "templates"}) {
        std::filesystem::path dir = contentRoot / folder;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::string name = entry.path().stem().string();
            ++files;
            if (std::string(folder) == "scenes") {
                // The result is not needed, because the verdict rests on the log lines counted
                // below.
                runtime.LoadSceneNow(name);
            } else {
                std::string error;
                if (!runtime.FindTemplate(name, error)) runtime.log.Write(error);
            }
        }
    }
    // Every line in the log counts as a problem, whatever it says.
    size_t problems = runtime.log.Lines().size();
    out << "checked " << files << " content files: " << problems << " problem(s)\n";
    return problems == 0 ? 0 : 1;
}

} // namespace tq
