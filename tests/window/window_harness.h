#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/gl_renderer.h"
#include "platform/backends/sdl/sdl_window.h"

namespace tq::testing {

struct Rgb {
    int r, g, b;
};

// A real window with the game's renderer; draws one frame and reads it back.
class WindowHarness {
public:
    explicit WindowHarness(int w = 320, int h = 240, std::string contentRoot = TQ_CONTENT_DIR);
    ~WindowHarness();

    bool Ready() const { return window != nullptr && error.empty(); }
    const std::string& Error() const { return error; }

    void Draw(const SceneView& view, const UiDrawList& ui);
    Rgb At(int x, int y) const; // y down from the top
    int DrawCalls() const { return renderer.LastFrame().drawCalls; }

private:
    std::unique_ptr<SdlWindow> window; // outlives the renderer: its context must

public:
    int width, height;
    std::vector<std::string> reports;
    GlRenderer renderer;

private:
    std::vector<uint8_t> pixels;
    std::string error;
};

bool Near(Rgb a, Rgb b, int tolerance = 12);

} // namespace tq::testing
