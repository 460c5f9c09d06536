/*
 * Draws a frame by running the scene renderer and then the UI renderer on the same context, both
 * adding to one set of statistics. Init must succeed before DrawFrame, and ReadPixels returns what
 * was drawn last.
 */
#include "platform/backends/sdl/gl_renderer.h"

#include <algorithm>
#include <cstring>

namespace tq {

// The UI is set up only if the scene succeeded, so the first error is the one returned. `report`
// is copied to the scene before it is moved into the UI's atlas.
std::string GlRenderer::Init(bool gles, const std::filesystem::path& contentRoot,
                             std::function<void(const std::string&)> report,
                             const std::filesystem::path& generatedRoot) {
    std::string error = scene.Init(gles, contentRoot, generatedRoot);
    if (error.empty()) error = ui.Init(gles);
    scene.report = report;
    ui.atlas.report = std::move(report);
    return error;
}

// The order matters: the scene clears the whole frame, so a UI drawn first would be wiped.
void GlRenderer::DrawFrame(const SceneView& view, const UiDrawList& list, int width, int height) {
    last = GlStats{};
    scene.Draw(view, width, height, last);
    ui.Draw(list, width, height, last);
}

// A zero or negative size gives an empty result without touching OpenGL.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
    if (pixels.empty()) return pixels;
    // Packs rows without padding, as the row arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom to top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(row);
    // Swaps rows from both ends toward the middle. With height 3, rows 0 and 2 trade places and
    // row 1 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[static_cast<size_t>(y) * row];
        uint8_t* b = &pixels[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(flipped.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, flipped.data(), row);
    }
    return pixels;
}

} // namespace tq
