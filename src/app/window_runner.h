#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/headless_runner.h"

namespace tq {

class Runtime;
struct UiDrawList;

struct WindowOptions {
    RunOptions run;
    std::optional<double> seconds;    // run this long, then exit; unset: until closed
    std::filesystem::path screenshot; // write the last frame here as PNG
    int width = 1280;
    int height = 720;
    // Fills the UI draw list each frame; unset draws no UI.
    std::function<void(Runtime&, UiDrawList&)> buildUi;
};

// Plays a scene in a real window with sound. With a screenshot the frames are stepped at
// the fixed frame time, so the picture shows the scene exactly `seconds` in. Returns the
// process exit code; with no display it prints one line to `err` and returns 3.
int RunWindow(const WindowOptions& options, std::ostream& out, std::ostream& err);

} // namespace tq
