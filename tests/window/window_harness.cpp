/*
 * Opens a real SDL window, draws a scene and its UI into it and copies the finished frame into
 * memory, where a test can check single pixels. The constructor may fail, so Ready() must hold
 * before Draw, and Draw must have run before At has pixels to look at.
 */
#include "window_harness.h"

#include <SDL.h>
#include <cstdlib>

#include "platform/backends/sdl/sdl_image_file.h"

namespace tq::testing {

WindowHarness::WindowHarness(int w, int h, std::string contentRoot) : width(w), height(h) {
    SdlWindow::Options options;
    options.width = w;
    options.height = h;
    options.vsync = false;
    window = SdlWindow::Open(options, error);
    if (!window) return;
    // The drawable can differ in size from the window asked for, so the real size replaces the
    // requested one before anything is drawn.
    window->DrawableSize(width, height);
    error = renderer.Init(window->IsGles(), contentRoot, [this](const std::string& line) { reports.push_back(line); });
}

WindowHarness::~WindowHarness() = default;

void WindowHarness::Draw(const SceneView& view, const UiDrawList& ui) {
    renderer.DrawFrame(view, ui, width, height);
    // Read back before Swap, since the back buffer's contents are undefined after a swap.
    pixels = renderer.ReadPixels(width, height);
    // A person can look at what a test saw: TQ_SAVE_FRAMES=DIR keeps each frame as a PNG.
    static int saved = 0;
    if (const char* dir = std::getenv("TQ_SAVE_FRAMES"))
        SavePng(std::filesystem::path(dir) / ("frame" + std::to_string(++saved) + ".png"), width, height, pixels);
    window->Swap();
}

Rgb WindowHarness::At(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace tq::testing
