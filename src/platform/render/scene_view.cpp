/*
 * Gathers what a frame needs from the scene into one SceneView: camera, fog and ambient light,
 * then lights, meshes and trails from one pass over the active objects. The camera comes first
 * because trails are built from its position, and the settings come before the lights because
 * bounce light is added on top of the ambient colour. Lights are collected in a local list, then
 * sorted and cut to the limit at the end.
 */
#include "platform/render/scene_view.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/engine/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace tq {

namespace {

// How much of a light's colour its bounce adds to every surface.
constexpr float kBounceShare = 0.1f;

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

void BuildSceneView(const Runtime& runtime, float aspect, SceneView& out) {
    out = SceneView{};
    if (const Camera* camera = FindMainCamera(runtime)) {
        out.hasCamera = true;
        out.view = camera->ViewMatrix();
        out.projection = camera->ProjectionMatrix(aspect);
        out.cameraPosition = camera->GetTransform().Position();
        out.clearFlags = camera->clearFlags;
        out.background = camera->backgroundColor;
    }
    // Stands in when the scene has no settings, so that drawing adds no object. Its values are
    // copied out below, as it ends with this call.
    RenderSettings defaults;
    const RenderSettings* settings = RenderSettings::Find(runtime);
    if (!settings) settings = &defaults;
    out.ambient = settings->ambientLight;
    out.fog = settings->fog;
    out.fogColor = settings->fogColor;
    out.fogDensity = std::max(0.0f, settings->fogDensity);
    out.sky = settings->skybox;

    std::vector<SceneView::LightInfo> lights;
    for (const auto& object : runtime.Objects()) {
        // Skips the whole object, so its lights, meshes and trails go together.
        if (!object->ActiveInHierarchy()) continue;
        for (const auto& component : object->Components()) {
            Component* c = component.get();
            if (auto* light = dynamic_cast<const Light*>(c)) {
                SceneView::LightInfo info;
                // Anything that is not directional becomes a point light, so a view holds just
                // these two types.
                info.type = light->type == LightType::Directional ? LightType::Directional : LightType::Point;
                info.direction = object->transform.Forward();
                info.position = object->transform.Position();
                // A negative intensity counts as 0, so a light cannot darken the scene.
                float k = std::max(0.0f, light->intensity);
                info.color = Vec3(light->color.r, light->color.g, light->color.b) * k;
                info.range = std::max(light->range, 1e-3f);
                lights.push_back(info);
                // `info.color` already includes the intensity: a red of 1 at intensity 2 with
                // bounce 1 adds 2 * 0.1 = 0.2 to the ambient red. Lights cut by the limit below
                // still add their bounce.
                float bounce = std::max(0.0f, light->bounceIntensity) * kBounceShare;
                out.ambient.r += info.color.x * bounce;
                out.ambient.g += info.color.y * bounce;
                out.ambient.b += info.color.z * bounce;
            } else if (auto* renderer = dynamic_cast<const MeshRenderer*>(c)) {
                if (!renderer->enabled) continue;
                Color tint = renderer->material ? renderer->material->color : Color{};
                std::string texture = renderer->material ? renderer->material->texture : std::string();
                bool unlit = renderer->material && renderer->material->unlit;
                Mat4 world = object->transform.WorldMatrix();
                if (renderer->model) {
                    // Every part shares the object's matrix, as the model's node transforms are
                    // already in its vertices. The material's texture wins over the part's own.
                    // The mesh pointer leads into the model's `parts`, so it holds only while that
                    // list is unchanged.
                    for (const Model::Part& part : renderer->model->parts)
                        out.meshes.push_back({&part.mesh, renderer->model, world, Times(tint, part.baseColor),
                                              texture.empty() ? part.texture : texture, unlit});
                } else if (renderer->mesh != PrimitiveMesh::None) {
                    // Built-in shapes last as long as the program, so there is no model to pass
                    // along.
                    out.meshes.push_back({&GetPrimitiveMesh(renderer->mesh), nullptr, world, tint, texture, unlit});
                }
            } else if (auto* trail = dynamic_cast<const TrailRenderer*>(c)) {
                if (!trail->Enabled()) continue;
                SceneView::Trail t;
                trail->BuildStrip(out.cameraPosition, t.strip);
                // Strips with fewer than four entries are left out.
                if (t.strip.size() >= 4) out.trails.push_back(std::move(t));
            }
        }
    }
    // Directional lights move to the front so that the cut drops point lights first; both groups
    // keep their scene order. With a limit of 4, three point lights followed by two directional
    // ones leave both directional and the first two point lights.
    std::stable_partition(lights.begin(), lights.end(),
                          [](const SceneView::LightInfo& l) { return l.type == LightType::Directional; });
    if (lights.size() > SceneView::kMaxLights) lights.resize(SceneView::kMaxLights);
    out.lights = std::move(lights);
}

} // namespace tq
