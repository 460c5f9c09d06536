/*
 * Draws a UI draw list as textured triangles from one atlas texture. Draw turns the list into
 * vertices and batches, grows the texture to the atlas's page count, uploads waiting pictures,
 * then issues the batches in order, each with its own stencil state. Order matters: later batches
 * blend over earlier ones and test against the stencil values those left. Init must have succeeded
 * with a current GL context before Draw, and the context must still be current on destruction.
 */
#include "platform/backends/sdl/gl_ui_renderer.h"

#include <algorithm>
#include <cstddef>

namespace tq {

namespace {

// Positions are pixels from the top left, so y is flipped for GL. On an 800 by 600 screen, (200,
// 150) becomes (-0.5, 0.5). The vertex colour is multiplied by its alpha here to match the
// premultiplied pictures.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec3 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Pictures are premultiplied; a mask that writes no colour is shaped by its picture alone.
const char* kFragment = R"(
in vec3 vUv;
in vec4 vColor;
uniform mediump sampler2DArray uAtlas;
uniform float uMaskOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uAtlas, vUv);
    float coverage = uMaskOnly > 0.5 ? t.a : t.a * vColor.a;
    if (coverage < 0.01) discard;
    fragColor = t * vColor;
}
)";

// Maps a comparison number to GL's. Numbers outside 0 to 8 would read past the table, so they fall
// back to GL_ALWAYS.
GLenum Comparison(int32_t c) {
    static const GLenum table[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return c >= 0 && c <= 8 ? table[c] : GL_ALWAYS;
}

// The saturating steps use GL_INCR and GL_DECR, which stop at the ends of the stencil range
// instead of wrapping: in 8 bits, 255 stays 255 and 0 stays 0.
GLenum Operation(StencilOp op) {
    switch (op) {
    case StencilOp::Replace:
        return GL_REPLACE;
    case StencilOp::IncrementSaturate:
        return GL_INCR;
    case StencilOp::DecrementSaturate:
        return GL_DECR;
    case StencilOp::Zero:
        return GL_ZERO;
    default:
        return GL_KEEP;
    }
}

} // namespace

std::string GlUiRenderer::Init(bool gles) {
    std::string error = shader.Build(gles, kVertex, kFragment);
    if (!error.empty()) return "UI shader: " + error;
    screenUniform = shader.Uniform("uScreen");
    maskOnlyUniform = shader.Uniform("uMaskOnly");
    // glUniform1i sets a uniform of the program in use, so Use comes first. The sampler stays on
    // texture unit 0, where Draw binds the atlas.
    shader.Use();
    glUniform1i(shader.Uniform("uAtlas"), 0);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so vbo is
    // bound before the attributes are described. Draw may resize the buffer's storage later; its
    // name, and so this setup, stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    EnsureLayers(2);
    return {};
}

GlUiRenderer::~GlUiRenderer() {
    if (texture) glDeleteTextures(1, &texture);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

// Makes the array texture hold at least the given number of pages and never shrinks it. A
// texture's layer count is fixed here by glTexImage3D, so growing means a new texture and a copy
// of the old layers.
void GlUiRenderer::EnsureLayers(int pages) {
    if (pages <= layers) return;
    const int size = atlas.PageSize();
    // Doubling keeps the copies rare: with 2 layers, a third page gives max(3, 4) = 4. On the
    // first call layers is 0, so the count asked for is taken.
    int wanted = std::max(pages, layers * 2);
    GLuint grown = 0;
    glGenTextures(1, &grown);
    glBindTexture(GL_TEXTURE_2D_ARRAY, grown);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, wanted, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and GL's default minifying filter expects them; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (texture) {
        // Carry the placed pictures over, layer by layer.
        GLint previousDraw = 0;
        // The caller may be drawing into its own framebuffer, so the draw binding is saved here
        // and put back after the copy.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
        GLuint fbo[2];
        glGenFramebuffers(2, fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
        for (int layer = 0; layer < layers; ++layer) {
            glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0, layer);
            glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, grown, 0, layer);
            glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
        glDeleteFramebuffers(2, fbo);
        glDeleteTextures(1, &texture);
    }
    texture = grown;
    layers = wanted;
}

// Needs the UI shader in use, since it sets a uniform. When colour writes are off, the shader
// judges coverage by picture alpha alone, so a transparent tint can still shape a mask.
void GlUiRenderer::ApplyStencil(const StencilState& s) {
    glColorMask(s.colorWrite, s.colorWrite, s.colorWrite, s.colorWrite);
    glUniform1f(maskOnlyUniform, s.colorWrite ? 0.0f : 1.0f);
    // Comparison 0 means no stencil use: with the test disabled, the stencil buffer is neither
    // read nor written, so the old function and masks may stay.
    if (s.comparison == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(Comparison(s.comparison), s.reference, s.readMask);
    glStencilOp(GL_KEEP, GL_KEEP, Operation(s.pass));
    glStencilMask(s.writeMask);
}

void GlUiRenderer::Draw(const UiDrawList& list, int width, int height, GlStats& stats) {
    BuildUiGeometry(list, atlas, geometry);
    EnsureLayers(atlas.PageCount());
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    for (const UiAtlas::Upload& up : atlas.TakeUploads()) {
        std::vector<uint8_t> padded = PaddedPremultiplied(*up.pixels);
        // Each picture is uploaded with a border of one texel per side, so linear filtering at its
        // edge does not pick up a neighbour. A 30 by 20 picture at (65, 1) is written at (64, 0)
        // as 32 by 22.
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, up.slot.x - 1, up.slot.y - 1, up.slot.page, up.slot.width + 2,
                        up.slot.height + 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
        ++stats.uploads;
    }
    // Uploads come before this return because TakeUploads has already handed them over, even when
    // nothing is drawn.
    if (geometry.batches.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are premultiplied, so the source factor is one: half-transparent white adds 0.5 and
    // keeps half of what lies below.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader.Use();
    // The shader divides by the screen size, so a zero side is raised to 1.
    glUniform2f(screenUniform, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    size_t bytes = geometry.vertices.size() * sizeof(UiVertex);
    if (bytes > vboCapacity) {
        // The buffer at least doubles when it is too small: 5000 bytes against a capacity of 4000
        // gives 8000.
        vboCapacity = std::max(bytes, vboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), geometry.vertices.data());
    for (const UiBatch& batch : geometry.batches) {
        if (batch.clearStencil) {
            // glClear obeys the stencil write mask, so the mask left by an earlier batch is opened
            // first. A batch without vertices can still ask for this clear.
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
        if (batch.count == 0) continue;
        ApplyStencil(batch.stencil);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    // Colour and stencil masks also limit glClear, so both are opened again for whoever draws
    // next.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glDisable(GL_BLEND);
}

} // namespace tq
