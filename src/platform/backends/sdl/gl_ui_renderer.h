#pragma once

#include <epoxy/gl.h>

#include "platform/backends/sdl/gl_shader.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/ui_geometry.h"

namespace tq {

struct GlStats {
    int drawCalls = 0;
    int uploads = 0;
};

// Draws the UI draw list in screen space over the 3D view: every picture lives in one
// array texture (a layer per atlas page), so each run of equal stencil state is one call.
class GlUiRenderer {
public:
    std::string Init(bool gles);
    ~GlUiRenderer();
    void Draw(const UiDrawList& list, int width, int height, GlStats& stats);

    UiAtlas atlas;

private:
    void EnsureLayers(int pages);
    void ApplyStencil(const StencilState& s);

    GlShader shader;
    GLint screenUniform = -1;
    GLint maskOnlyUniform = -1;
    GLuint vao = 0, vbo = 0;
    size_t vboCapacity = 0;
    GLuint texture = 0;
    int layers = 0;
    UiGeometry geometry;
};

} // namespace tq
