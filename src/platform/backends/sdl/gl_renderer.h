#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/sdl/gl_scene_renderer.h"
#include "platform/backends/sdl/gl_ui_renderer.h"

namespace tq {

// One frame on the current OpenGL context: the 3D view, then the UI over it.
class GlRenderer {
public:
    // Empty on success. `report` receives the one-line messages about broken pictures.
    // Pictures are read from the content folder, else from the generated one.
    std::string Init(bool gles, const std::filesystem::path& contentRoot,
                     std::function<void(const std::string&)> report, const std::filesystem::path& generatedRoot = {});

    void DrawFrame(const SceneView& view, const UiDrawList& ui, int width, int height);
    // The last drawn frame, RGBA8, rows top to bottom.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    const GlStats& LastFrame() const { return last; }
    GlUiRenderer& Ui() { return ui; }

private:
    GlSceneRenderer scene;
    GlUiRenderer ui;
    GlStats last;
};

} // namespace tq
