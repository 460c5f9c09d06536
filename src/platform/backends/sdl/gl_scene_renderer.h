/*
 * Holds the GL objects of the 3D scene: three shader programs, GPU copies of meshes found by mesh
 * address, textures found by path, and vertex objects for trails. The GlShader members cannot be
 * copied, so neither can the renderer, and its GL names keep one holder.
 */
#pragma once

#include <epoxy/gl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/backends/sdl/gl_shader.h"
#include "platform/backends/sdl/gl_ui_renderer.h"
#include "platform/render/scene_view.h"

namespace tq {

// Draws the 3D view: the background (colour or sky), lit meshes with fog, then trails.
class GlSceneRenderer {
public:
    std::string Init(bool gles, std::filesystem::path contentRoot, std::filesystem::path generatedRoot = {});
    ~GlSceneRenderer();
    void Draw(const SceneView& view, int width, int height, GlStats& stats);

    std::function<void(const std::string&)> report;

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::weak_ptr<const void> owner; // expired: the mesh was freed, drop it
        bool builtIn = false;
    };
    const GpuMesh& MeshFor(const SceneView::MeshDraw& draw);
    GLuint TextureFor(const std::string& path);
    void DrawSky(const SceneView& view, GlStats& stats);
    void DrawTrails(const SceneView& view, GlStats& stats);
    void DropFreedMeshes();

    std::filesystem::path root, generated;
    GlShader lit, sky, trail;
    GLuint white = 0, placeholder = 0;
    // The key is a bare address, which a later mesh can get again once the first is freed; the
    // entry's owner tells the two apart.
    std::map<const MeshData*, GpuMesh> meshes;
    std::map<std::string, GLuint> textures;
    GLuint emptyVao = 0;
    GLuint trailVao = 0, trailVbo = 0;
};

} // namespace tq
