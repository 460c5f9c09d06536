/*
 * Covers the route from scene objects to what a renderer draws: choosing a camera, building its
 * matrices, gathering a SceneView, and the materials, trails and primitive meshes that feed it.
 * Tests build a TestWorld by code or from JSON, step it where time matters, and inspect the
 * results as plain data. RenderContent supplies the material files and must run before the world
 * that reads them is constructed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_view.h"
#include "support/test_world.h"

namespace tq {
namespace {

std::filesystem::path RenderContent() {
    auto root = std::filesystem::temp_directory_path() / ("tq-render-content-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "materials");
    std::ofstream(root / "materials" / "pink.json") << R"({ "color": [1, 0.5, 0.5], "texture": "art/gum.png" })";
    // The leading comment line makes this file a check that material parsing tolerates comments as
    // well.
    std::ofstream(root / "materials" / "sky.json") << R"(// comments are fine
        { "color": [0.4, 0.6, 1] })";
    return root;
}

TEST(MainCamera, IsTheFirstActiveTaggedCameraElseTheFirstActiveOne) {
    TestWorld world;
    EXPECT_EQ(FindMainCamera(world.runtime), nullptr);
    SceneObject& plain = world.Create("Plain");
    auto* first = plain.AddComponent<Camera>();
    EXPECT_EQ(FindMainCamera(world.runtime), first);
    SceneObject& hidden = world.Create("Hidden", "MainCamera");
    hidden.AddComponent<Camera>();
    hidden.SetActive(false);
    // The hidden camera has the tag but is inactive, so the untagged active one still wins.
    EXPECT_EQ(FindMainCamera(world.runtime), first);
    SceneObject& tagged = world.Create("Tagged", "MainCamera");
    auto* main = tagged.AddComponent<Camera>();
    // The tagged camera was created last, so the tag outranks creation order.
    EXPECT_EQ(FindMainCamera(world.runtime), main);
    tagged.SetActive(false);
    plain.SetActive(false);
    EXPECT_EQ(FindMainCamera(world.runtime), nullptr);
}

TEST(Camera, ProjectsForwardPointsToTheScreenCentreAndStaysFiniteOnBadNumbers) {
    TestWorld world;
    SceneObject& o = world.Create("Camera");
    o.transform.SetPosition({0, 1, -10});
    auto* camera = o.AddComponent<Camera>();
    auto clip = [&](Vec3 p) {
        // Dividing by w turns clip coordinates into normalised ones, where the screen centre is 0
        // and the edges are at -1 and 1.
        Vec4 c = camera->ProjectionMatrix(16.0f / 9) * camera->ViewMatrix() * Vec4(p, 1);
        return Vec3(c) / c.w;
    };
    // The camera sits at (0, 1, -10) unrotated and looks along +Z, so this point lies 10 units
    // straight ahead.
    Vec3 ahead = clip({0, 1, 0});
    EXPECT_NEAR(ahead.x, 0, 1e-5);
    EXPECT_NEAR(ahead.y, 0, 1e-5);
    EXPECT_GT(clip({1, 1, 0}).x, 0); // +X is to the right
    EXPECT_GT(clip({0, 2, 0}).y, 0); // +Y is up
    camera->orthographic = true;
    camera->orthographicSize = 2;
    // The point is 2 above the camera's y of 1, and 2 / 2 = 1 is the top edge.
    EXPECT_NEAR(clip({0, 3, 0}).y, 1, 1e-5); // half the view height is orthographicSize
    camera->orthographic = false;
    camera->fieldOfView = 0;
    camera->nearClipPlane = -1;
    camera->farClipPlane = -5;
    // A zero field of view, a zero aspect, a negative near plane and a far plane behind it would
    // give divisions by zero or meaningless depths if used as they are, so the matrix code has to
    // bound them.
    Mat4 p = camera->ProjectionMatrix(0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}

TEST(SceneView, TakesSettingsLightsMeshesAndTrailsFromASceneFile) {
    TestWorld world(RenderContent());
    world.Load(R"({ "objects": [
      { "id": "settings", "components": [ { "class": "RenderSettings", "fog": true, "fogColor": [1, 0, 0],
          "fogDensity": 0.2, "ambientLight": [0.1, 0.1, 0.1], "skybox": "materials/sky.json" } ] },
      { "id": "cam", "tag": "MainCamera", "components": [ { "class": "Camera", "clearFlags": "SolidColor",
          "backgroundColor": [0, 1, 0], "fieldOfView": 40 } ] },
      { "id": "lamp", "position": [1, 2, 3], "components": [ { "class": "Light", "type": "Point", "range": 4 } ] },
      { "id": "sun", "components": [ { "class": "Light", "color": [1, 0.5, 0], "intensity": 2, "bounceIntensity": 0.5 } ] },
      { "id": "ball", "position": [0, 0, 5], "components": [ { "class": "MeshRenderer", "mesh": "Sphere",
          "material": "materials/pink.json" } ] },
      { "id": "off", "components": [ { "class": "MeshRenderer", "mesh": "Cube", "enabled": false } ] },
      { "id": "trail", "components": [ { "class": "TrailRenderer", "time": 1, "width": 0.5 } ] }
    ] })");
    // Loading reports problems to the log, so an empty log shows that the fields above were
    // accepted.
    ASSERT_EQ(world.LogText(), "");
    SceneObject* trail = world.Find("trail");
    // The trail records points as the world steps, so it has to move before the view is built: ten
    // positions, 0.2 apart, from x = 0 to 1.8.
    for (int i = 0; i < 10; ++i) {
        trail->transform.SetPosition({static_cast<float>(i) * 0.2f, 0, 0});
        world.Step();
    }
    SceneView view;
    BuildSceneView(world.runtime, 1.5f, view);
    EXPECT_TRUE(view.hasCamera);
    EXPECT_EQ(view.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(view.background, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(view.fog);
    EXPECT_FLOAT_EQ(view.fogDensity, 0.2f);
    ASSERT_TRUE(view.sky);
    EXPECT_FLOAT_EQ(view.sky->color.b, 1);
    ASSERT_EQ(view.lights.size(), 2u);
    // The file lists the point light first, so the view must reorder them. The sun names no type
    // and relies on the default being Directional.
    EXPECT_EQ(view.lights[0].type, LightType::Directional); // directional lights first
    // Intensity is already multiplied into the colour: 1 * 2 = 2.
    EXPECT_FLOAT_EQ(view.lights[0].color.x, 2);
    EXPECT_EQ(view.lights[1].type, LightType::Point);
    EXPECT_EQ(view.lights[1].position, Vec3(1, 2, 3));
    // Ambient: the scene's plus a tenth of each light's bounce (white point light: bounce 1).
    EXPECT_NEAR(view.ambient.r, 0.1 + 2 * 0.5 * 0.1 + 0.1, 1e-5);
    // Two renderers were loaded, but the disabled cube is left out.
    ASSERT_EQ(view.meshes.size(), 1u);
    // Comparing addresses shows that the view refers to the shared primitive mesh and holds no
    // copy.
    EXPECT_EQ(view.meshes[0].mesh, &GetPrimitiveMesh(PrimitiveMesh::Sphere));
    EXPECT_EQ(view.meshes[0].texture, "art/gum.png");
    EXPECT_FLOAT_EQ(view.meshes[0].color.g, 0.5f);
    // glm matrices are column-major, so column 3 holds the translation.
    EXPECT_EQ(Vec3(view.meshes[0].model[3]), Vec3(0, 0, 5));
    ASSERT_EQ(view.trails.size(), 1u);
    EXPECT_EQ(view.trails[0].strip.size() % 2, 0u);
    // The strip has two vertices per trail point, so 18 means at least nine of the ten positions
    // were kept.
    EXPECT_GE(view.trails[0].strip.size(), 18u);
}

TEST(RenderSettings, BelongToTheSceneAndAreMadeWhenMissing) {
    TestWorld world;
    // Find only looks and may return null, while Of creates the settings when there are none.
    EXPECT_EQ(RenderSettings::Find(world.runtime), nullptr);
    RenderSettings& made = RenderSettings::Of(world.runtime);
    made.fogDensity = 0.3f;
    EXPECT_EQ(&RenderSettings::Of(world.runtime), &made);
    // The second Of call reused the first object and did not add another.
    EXPECT_EQ(world.runtime.Objects().size(), 1u);
    made.Object().SetActive(false); // inactive settings still count
    EXPECT_EQ(RenderSettings::Find(world.runtime), &made);
}

TEST(TrailRenderer, KeepsTheLastSecondsAndNothingWhileDisabled) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& stick = world.Create("Stick");
    auto* trail = stick.AddComponent<TrailRenderer>();
    trail->time = 0.55f;
    trail->minVertexDistance = 0.05f;
    for (int i = 0; i < 20; ++i) {
        stick.transform.SetPosition({static_cast<float>(i), 0, 0});
        world.Step();
    }
    // Each step moves 1 unit, well over minVertexDistance, so each adds a point. Those aged 0 to
    // 0.5 s remain, which is six; the one aged 0.6 s is past 0.55 s.
    EXPECT_EQ(trail->PointCount(), 6u); // 0.55 s at 0.1 s a frame
    std::vector<TrailVertex> strip;
    trail->BuildStrip({0, 0, -10}, strip);
    ASSERT_EQ(strip.size(), 12u);
    // The oldest point has used 0.5 of its 0.55 s, leaving about 0.09 of its life. The strip runs
    // from oldest to newest, so the front is the tail.
    EXPECT_LT(strip.front().color.a, 0.15f); // the tail has almost faded out
    EXPECT_FLOAT_EQ(strip.back().color.a, 1);
    // Neighbouring vertices are the two edges of one trail point, so their distance is the full
    // width.
    EXPECT_NEAR(Distance(strip[0].position, strip[1].position), trail->width, 1e-5);
    // Standing still adds nothing; the old points age out.
    world.Step(6);
    // Six idle steps last 0.6 s, longer than the 0.55 s kept, yet one point remains.
    EXPECT_EQ(trail->PointCount(), 1u);
    trail->SetEnabled(false);
    for (int i = 0; i < 5; ++i) {
        stick.transform.SetPosition({0, static_cast<float>(i), 0});
        world.Step();
    }
    // These moves of 1 unit would add points if the trail were enabled; the unchanged count shows
    // that nothing is recorded.
    EXPECT_EQ(trail->PointCount(), 1u);
}

TEST(PrimitiveMesh, EveryShapeIsClosedOverItsNormalsAndWindsOutward) {
    for (PrimitiveMesh kind : {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Plane, PrimitiveMesh::Quad,
                               PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const MeshData& m = GetPrimitiveMesh(kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Positions, normals and uvs are parallel arrays addressed by one index, so their lengths
        // must match.
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            // The bound check is fatal and comes before the lookups, so a bad index ends the test
            // and is never read through.
            ASSERT_LT(std::max({a, b, c}), m.positions.size());
            Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            // A triangle with almost no area has a cross product near zero, whose direction says
            // nothing about winding.
            if (glm::dot(face, face) < 1e-12f) continue; // a sliver at a pole
            // The summed corner normals stand for the outward direction. A face pointing against
            // them, or exactly across them, adds one to the count.
            inward += glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0;
        }
        EXPECT_EQ(inward, 0);
    }
    EXPECT_NEAR(glm::length(GetPrimitiveMesh(PrimitiveMesh::Sphere).positions[40]), 0.5, 1e-5);
    EXPECT_EQ(GetPrimitiveMesh(PrimitiveMesh::Quad).normals[0], Vec3(0, 0, -1));
}

TEST(Material, ReadsItsFileAndReportsEachBadSetting) {
    Material m;
    // An empty string means success, as with Model::Load.
    EXPECT_EQ(m.Parse("m", R"({ "color": [1, 0, 0, 0.5], "texture": "art/a.png", "unlit": true,
        "stencil": { "reference": 1, "comparison": 8, "pass": "Replace", "readMask": 3, "writeMask": 1, "colorWrite": false } })"),
              "");
    EXPECT_EQ(m.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(m.texture, "art/a.png");
    EXPECT_TRUE(m.unlit);
    EXPECT_EQ(m.stencil.reference, 1);
    EXPECT_EQ(m.stencil.comparison, 8);
    EXPECT_EQ(m.stencil.pass, StencilOp::Replace);
    EXPECT_EQ(m.stencil.readMask, 3);
    EXPECT_FALSE(m.stencil.colorWrite);
    // Each entry pairs a faulty file with a fragment its error must contain. Unknown keys are
    // refused and not ignored, and the numeric cases sit just past their limits: 9 for a range
    // ending at 8, and 256 for the reference.
    const std::pair<const char*, const char*> bad[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({ "colour": [1, 1, 1] })", "'colour': unknown setting"},
        {R"({ "color": [1, 1] })", "'color': expected [r, g, b]"},
        {R"({ "texture": "../../etc/passwd" })", "inside the content folder"},
        {R"({ "stencil": { "comparison": 9 } })", "'stencil.comparison': must be from 0 to 8"},
        {R"({ "stencil": { "pass": "Explode" } })", "'stencil.pass'"},
        {R"({ "stencil": { "reference": 256 } })", "'stencil.reference'"},
    };
    for (auto [text, message] : bad) {
        // A new Material for each text keeps settings from an earlier parse out of the next.
        Material fresh;
        std::string error = fresh.Parse("materials/x.json", text);
        EXPECT_NE(error.find("material 'materials/x.json': "), std::string::npos) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
    }
}

TEST(Material, SceneFieldsNameMaterialFilesAndMissingOnesAreReported) {
    TestWorld world(RenderContent());
    world.Load(R"({ "objects": [ { "id": "a", "components": [
        { "class": "MeshRenderer", "mesh": "Cube", "material": "materials/none.json" } ] } ] })");
    // The missing file is reported during loading, with the object, component and field that named
    // it, so the scene's author can find the entry.
    EXPECT_TRUE(
        world.Logged("object 'a': component MeshRenderer: field 'material': no such file 'materials/none.json'"))
        << world.LogText();
}

} // namespace
} // namespace tq
