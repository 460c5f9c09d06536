#pragma once

#include <memory>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"
#include "platform/render/trail_renderer.h"

namespace tq {

class Runtime;

// What the 3D view shows in one frame, taken from the scene in the render phase. It holds
// its meshes and materials, so it stays valid when objects are destroyed afterwards.
struct SceneView {
    static constexpr int kMaxLights = 4;

    bool hasCamera = false;
    Mat4 view{1};
    Mat4 projection{1};
    Vec3 cameraPosition{0};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background{0, 0, 0, 1};

    Color ambient{0, 0, 0, 1}; // the scene's ambient light plus the lights' bounce
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0;
    std::shared_ptr<Material> sky;

    struct LightInfo {
        LightType type = LightType::Directional;
        Vec3 direction{0, 0, 1}; // where a directional light shines to
        Vec3 position{0};
        Vec3 color{1}; // colour times intensity
        float range = 10;
    };
    std::vector<LightInfo> lights; // at most kMaxLights, directional ones first

    struct MeshDraw {
        const MeshData* mesh = nullptr;
        std::shared_ptr<const void> keepAlive; // owner of `mesh` when it is not built in
        Mat4 model{1};
        Color color{1, 1, 1, 1}; // material colour times the model part's colour
        std::string texture;     // path below the content folder, empty for none
        bool unlit = false;
    };
    std::vector<MeshDraw> meshes;

    struct Trail {
        std::vector<TrailVertex> strip;
    };
    std::vector<Trail> trails;
};

// Collects the main camera, the scene's settings, its lights, mesh renderers and trails.
void BuildSceneView(const Runtime& runtime, float aspect, SceneView& out);

} // namespace tq
