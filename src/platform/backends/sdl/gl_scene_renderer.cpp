/*
 * Draws the 3D part of a frame: clear, sky, meshes, then trails. Init builds the three shader
 * programs and the shared objects; mesh buffers and textures are made the first time a draw needs
 * them and then kept in caches keyed by mesh pointer and by path. Draw sets the depth, culling and
 * blending state that DrawSky and DrawTrails rely on, so those two are not meant to be called
 * alone. Everything, the destructor included, needs the OpenGL context to be current.
 */
#include "platform/backends/sdl/gl_scene_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/sdl/sdl_image_file.h"
#include "platform/render/ui_atlas.h"

namespace tq {

namespace {

// The attribute locations must match the vertex layout that MeshFor sets up. Lighting and fog are
// worked out in world space, which is why the world position is passed on.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// Up to four lights: w = 0 a direction the light shines along, w = 1 a point light.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightVector[4];
uniform vec4 uLightColor[4];
uniform vec3 uCamera;
uniform vec4 uFog;
uniform int uUnlit;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient;
        for (int i = 0; i < 4; ++i) {
            if (i >= uLightCount) break;
            vec3 toLight;
            float fade = 1.0;
            if (uLightVector[i].w < 0.5) {
                toLight = -uLightVector[i].xyz;
            } else {
                vec3 d = uLightVector[i].xyz - vWorld;
                float dist = length(d);
                toLight = d / max(dist, 1e-4);
                fade = clamp(1.0 - dist / uLightColor[i].w, 0.0, 1.0);
                fade *= fade;
            }
            light += uLightColor[i].rgb * max(dot(n, toLight), 0.0) * fade;
        }
        color *= light;
        if (uFog.a > 0.0) {
            float d = length(vWorld - uCamera) * uFog.a;
            color = mix(uFog.rgb, color, exp(-d * d));
        }
    }
    fragColor = vec4(color, base.a);
}
)";

// A screen-filling triangle; each pixel looks up the sky along its view ray.
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky material's colour overhead, lighter toward the horizon; its picture, if any,
// wraps around the view (longitude, latitude).
const char* kSkyFragment = R"(
in vec3 vRay;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, 0.5 - asin(clamp(d.y, -1.0, 1.0)) / 3.1415927);
    vec3 sky = texture(uTexture, uv).rgb * uColor.rgb;
    float up = clamp(d.y, 0.0, 1.0);
    vec3 color = mix(mix(sky, vec3(1.0), 0.45), sky, sqrt(up));
    if (d.y < 0.0) color = mix(color, sky * 0.55, clamp(-d.y * 4.0, 0.0, 1.0));
    if (uFog.a > 0.0) color = mix(uFog.rgb, color, clamp(up * 3.0, 0.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

// Trail points are already in world space, so there is no model matrix. The locations match the
// attributes set up in Init.
const char* kTrailVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Neither light nor fog touches trails; the alpha feeds the blending that DrawTrails turns on.
const char* kTrailFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Leaves the new texture bound, so callers must bind what they want afterwards. Pictures get
// mipmaps and smooth filtering, while the small built-in ones keep hard texels.
GLuint MakeTexture(const ImageData& image, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The pixels are tightly packed. The setting is global, so it returns to OpenGL's default of 4
    // after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Coordinates outside 0 to 1 tile the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mipmaps ? GL_LINEAR : GL_NEAREST);
    // OpenGL's default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete, so the plain case must set its own.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

} // namespace

// Stops at the first program that fails to build, before any texture or buffer is made. The two
// folders are only remembered here; TextureFor reads from them later.
std::string GlSceneRenderer::Init(bool gles, std::filesystem::path contentRoot, std::filesystem::path generatedRoot) {
    root = std::move(contentRoot);
    generated = std::move(generatedRoot);
    for (auto [program, vs, fs, name] :
         {std::tuple{&lit, kLitVertex, kLitFragment, "mesh"}, std::tuple{&sky, kSkyVertex, kSkyFragment, "sky"},
          std::tuple{&trail, kTrailVertex, kTrailFragment, "trail"}}) {
        std::string error = program->Build(gles, vs, fs);
        if (!error.empty()) return std::string(name) + " shader: " + error;
    }
    // A single white texel lets untextured draws use the same shader: white times the colour is
    // the colour.
    ImageData one;
    one.width = one.height = 1;
    one.rgba = {255, 255, 255, 255};
    white = MakeTexture(one, false);
    placeholder = MakeTexture(*PlaceholderImage(), false);
    // The sky's triangle has no vertex data, but a core profile still wants a vertex array bound
    // to draw.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &trailVao);
    glGenBuffers(1, &trailVbo);
    glBindVertexArray(trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
    glEnableVertexAttribArray(0);
    // The zero offset relies on the position being the first member of TrailVertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                          reinterpret_cast<void*>(offsetof(TrailVertex, color)));
    glBindVertexArray(0);
    return {};
}

GlSceneRenderer::~GlSceneRenderer() {
    for (auto& [key, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    // Several paths may share the placeholder, so it is skipped here and deleted once below.
    for (auto& [path, id] : textures)
        if (id != placeholder) glDeleteTextures(1, &id);
    GLuint own[] = {white, placeholder};
    glDeleteTextures(2, own);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &trailVao);
    glDeleteBuffers(1, &trailVbo);
}

// Must run before this frame's lookups: a new mesh may get the address of a freed one, and the
// pointer key would then find the old buffers. Meshes without an owner are exempt, because an
// empty weak pointer always counts as expired.
void GlSceneRenderer::DropFreedMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (!it->second.builtIn && it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Uploads a mesh on first sight and returns the cached copy afterwards, so later edits to the same
// MeshData do not reach the GPU. `draw.mesh` must not be null; Draw checks that.
const GlSceneRenderer::GpuMesh& GlSceneRenderer::MeshFor(const SceneView::MeshDraw& draw) {
    auto it = meshes.find(draw.mesh);
    if (it != meshes.end()) return it->second;
    const MeshData& m = *draw.mesh;
    GpuMesh gpu;
    // A draw that carries no owner is taken to use a mesh that lives as long as the renderer, so
    // its buffers are kept until the destructor.
    gpu.builtIn = !draw.keepAlive;
    gpu.owner = draw.keepAlive;
    std::vector<float> interleaved;
    interleaved.reserve(m.positions.size() * 8);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // Missing normals point up and missing texture coordinates are zero, so shorter arrays
        // never leave gaps in the layout.
        Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
        interleaved.insert(interleaved.end(),
                           {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound already; that is why drawing
    // later needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    // Eight floats a vertex, 32 bytes: position at byte 0, normal at 12, texture coordinates at
    // 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Unbound so that a later index buffer binding cannot change this mesh.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(m.indices.size());
    return meshes.emplace(draw.mesh, gpu).first->second;
}

// Never fails: an empty path gives white, an unreadable picture the placeholder.
GLuint GlSceneRenderer::TextureFor(const std::string& path) {
    if (path.empty()) return white;
    auto it = textures.find(path);
    if (it != textures.end()) return it->second;
    ImageData image;
    std::filesystem::path file = LocateContentFile(root, generated, path);
    std::string error = !file.empty() ? LoadImageFile(file, image) : std::string("the path leaves the content folder");
    GLuint id = placeholder;
    if (error.empty()) id = MakeTexture(image, true);
    else if (report) report("texture '" + path + "' cannot be read (" + error + "); drawing a placeholder");
    // Failures are cached as well, so a broken picture is reported once and not tried again every
    // frame.
    textures.emplace(path, id);
    return id;
}

// Needs `view.sky` to be set. The inverse matrix lets the shader turn each screen corner back into
// a view ray.
void GlSceneRenderer::DrawSky(const SceneView& view, GlStats& stats) {
    sky.Use();
    Mat4 inverse = glm::inverse(view.projection * view.view);
    glUniformMatrix4fv(sky.Uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    const Color& c = view.sky->color;
    glUniform4f(sky.Uniform("uColor"), c.r, c.g, c.b, c.a);
    // Here the fog's fourth value is only an on/off switch; for meshes it is the density.
    glUniform4f(sky.Uniform("uFog"), view.fogColor.r, view.fogColor.g, view.fogColor.b, view.fog ? 1.0f : 0.0f);
    glUniform1i(sky.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(view.sky->texture));
    // With the test off, OpenGL writes no depth either, so the cleared depth stays and any mesh
    // can draw over the sky.
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Called while the depth test is still on, so meshes hide the trails behind them.
void GlSceneRenderer::DrawTrails(const SceneView& view, GlStats& stats) {
    if (view.trails.empty()) return;
    trail.Use();
    Mat4 viewProj = view.projection * view.view;
    glUniformMatrix4fv(trail.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Trails are tested against depth but do not write it, so overlapping ones blend instead of
    // cutting each other off.
    glDepthMask(GL_FALSE);
    // A ribbon is seen from both sides.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
    for (const auto& t : view.trails) {
        // Refills the one shared buffer for each trail; the attribute setup refers to the buffer
        // itself and stays valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.strip.size() * sizeof(TrailVertex)), t.strip.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(t.strip.size()));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlSceneRenderer::Draw(const SceneView& view, int width, int height, GlStats& stats) {
    glViewport(0, 0, width, height);
    // Clearing obeys the write masks, so both are opened first in case earlier drawing left them
    // closed.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(view.background.r, view.background.g, view.background.b, 1);
    glClearDepthf(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DropFreedMeshes();
    // Without a camera the frame is just the background colour, and the UI can still go over it.
    if (!view.hasCamera) return;
    if (view.clearFlags == CameraClearFlags::Skybox && view.sky) DrawSky(view, stats);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view matrix mirrors Z once, so the meshes' outward winding shows as clockwise.
    glFrontFace(GL_CW);
    lit.Use();
    Mat4 viewProj = view.projection * view.view;
    glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(lit.Uniform("uAmbient"), view.ambient.r, view.ambient.g, view.ambient.b);
    glUniform3f(lit.Uniform("uCamera"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform4f(lit.Uniform("uFog"), view.fogColor.r, view.fogColor.g, view.fogColor.b, view.fog ? view.fogDensity : 0);
    glUniform1i(lit.Uniform("uTexture"), 0);
    Vec4 vectors[SceneView::kMaxLights] = {}, colors[SceneView::kMaxLights] = {};
    // Lights beyond the limit are dropped in list order. The limit has to agree with the
    // four-element arrays in the shader.
    int count = 0;
    for (const auto& l : view.lights) {
        bool directional = l.type == LightType::Directional;
        vectors[count] = directional ? Vec4(Normalize(l.direction), 0) : Vec4(l.position, 1);
        // The range travels in the fourth value. The shader squares (1 - distance / range), so
        // with range 10 a point light at distance 5 gives 0.5 * 0.5, a quarter of its strength.
        // Directional lights ignore it.
        colors[count] = Vec4(l.color, l.range);
        if (++count == SceneView::kMaxLights) break;
    }
    glUniform1i(lit.Uniform("uLightCount"), count);
    glUniform4fv(lit.Uniform("uLightVector"), SceneView::kMaxLights, glm::value_ptr(vectors[0]));
    glUniform4fv(lit.Uniform("uLightColor"), SceneView::kMaxLights, glm::value_ptr(colors[0]));
    GLint modelU = lit.Uniform("uModel"), normalU = lit.Uniform("uNormalMatrix"), colorU = lit.Uniform("uColor"),
          unlitU = lit.Uniform("uUnlit");
    glActiveTexture(GL_TEXTURE0);
    for (const auto& draw : view.meshes) {
        if (!draw.mesh || draw.mesh->indices.empty()) continue;
        const GpuMesh& gpu = MeshFor(draw);
        // The inverse transpose keeps normals perpendicular under uneven scale. With x doubled,
        // the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the stretched edge
        // (2, -1, 0).
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(draw.model)));
        glUniformMatrix4fv(modelU, 1, GL_FALSE, glm::value_ptr(draw.model));
        glUniformMatrix3fv(normalU, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4f(colorU, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
        glUniform1i(unlitU, draw.unlit ? 1 : 0);
        // Only the draw's colour decides this, not the texture's alpha. Such meshes still write
        // depth and go in list order, so whatever should show through them must come earlier in
        // the list.
        bool transparent = draw.color.a < 0.999f;
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        // TextureFor may bind a new texture while loading it, but it runs before this bind, which
        // therefore has the last word.
        glBindTexture(GL_TEXTURE_2D, TextureFor(draw.texture));
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        if (transparent) glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // Comes after the meshes so that their colours are there to blend with and their depth to test
    // against.
    DrawTrails(view, stats);
    glDisable(GL_DEPTH_TEST);
    // The sky's triangle winds counterclockwise, so culling left on with clockwise front faces
    // would remove it.
    glDisable(GL_CULL_FACE);
}

} // namespace tq
