/*
 * Checks glTF loading against small files written to a per-process temporary folder. WriteTriangle
 * writes a buffer and the JSON that describes it, then returns the path for Model::Load, which
 * answers with an empty string on success and an error text otherwise. Model::path is set before
 * Load because the expected texture path and error messages are built on that content-relative
 * name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/render/model.h"

namespace tq {
namespace {

// A one-triangle glTF file with its buffer beside it; `bufferUri` names the buffer.
std::filesystem::path WriteTriangle(const std::string& name, const std::string& bufferUri) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // files.
    auto root = std::filesystem::temp_directory_path() / ("tq-model-content-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "models");
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}; // counter-clockwise seen from +Z, glTF's front
    const uint16_t indices[4] = {0, 1, 2, 0};
    std::ofstream bin(root / "models" / "tri.bin", std::ios::binary);
    bin.write(reinterpret_cast<const char*>(positions), sizeof positions);
    // Only three of the four indices are written: 36 bytes of positions plus 6 of indices make the
    // 42 the JSON declares.
    bin.write(reinterpret_cast<const char*>(indices), 6);
    // Closing flushes the buffer to disk before a loader opens it.
    bin.close();
    std::ofstream(root / "models" / (name + ".gltf")) << R"({
      "asset": { "version": "2.0" },
      "scene": 0, "scenes": [ { "nodes": [0] } ],
      "nodes": [ { "mesh": 0, "translation": [2, 0, 0] } ],
      "meshes": [ { "primitives": [ { "attributes": { "POSITION": 0 }, "indices": 1, "material": 0 } ] } ],
      "materials": [ { "pbrMetallicRoughness": { "baseColorFactor": [1, 0.5, 0.25, 1],
                        "baseColorTexture": { "index": 0 } } } ],
      "textures": [ { "source": 0 } ], "images": [ { "uri": "tooth.png" } ],
      "buffers": [ { "uri": ")" + bufferUri + R"(", "byteLength": 42 } ],
      "bufferViews": [ { "buffer": 0, "byteOffset": 0, "byteLength": 36 },
                       { "buffer": 0, "byteOffset": 36, "byteLength": 6 } ],
      "accessors": [
        { "bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0] },
        { "bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" } ]
    })";
    return root / "models" / (name + ".gltf");
}

TEST(Model, LoadsGltfMeshesMirroredIntoThisWorldWithTheirColourAndPicture) {
    Model model;
    model.path = "models/tri.gltf";
    ASSERT_EQ(model.Load(WriteTriangle("tri", "tri.bin")), "");
    ASSERT_EQ(model.parts.size(), 1u);
    const Model::Part& part = model.parts[0];
    ASSERT_EQ(part.mesh.positions.size(), 3u);
    // Vertex 1 starts at x = 1, the node's translation makes it 3, and mirroring makes it -3.
    EXPECT_EQ(part.mesh.positions[1], Vec3(-3, 0, 0)); // node moved it to x = 2..3, then X mirrored
    EXPECT_EQ(part.baseColor, (Color{1, 0.5f, 0.25f, 1}));
    // The image URI is relative to the model's folder, so "tooth.png" gains the "models/" prefix.
    EXPECT_EQ(part.texture, "models/tooth.png");
    // Still facing the viewer at +Z: the outward winding of this world points to +Z.
    const auto& p = part.mesh.positions;
    const auto& i = part.mesh.indices;
    // Mirroring X alone would turn the face round: corners (-2,0,0), (-3,0,0), (-2,1,0) taken in
    // order 0, 1, 2 give z = -1. A positive z therefore needs the index order reversed as well.
    Vec3 face = glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]);
    EXPECT_GT(face.z, 0);
}

TEST(Model, RefusesBuffersOutsideItsFolderAndBrokenFiles) {
    Model outside;
    outside.path = "models/escape.gltf";
    // From models/ the two parent steps lead above the temporary content root.
    std::string error = outside.Load(WriteTriangle("escape", "../../secret.bin"));
    EXPECT_NE(error.find("model 'models/escape.gltf'"), std::string::npos) << error;

    auto broken = std::filesystem::temp_directory_path() / ("tq-model-content-" + std::to_string(getpid())) / "models" /
                  "broken.gltf";
    // The stream does not create folders; models/ exists because WriteTriangle ran above.
    std::ofstream(broken) << "{ not json";
    Model bad;
    bad.path = "models/broken.gltf";
    EXPECT_NE(bad.Load(broken), "");
    Model missing;
    missing.path = "models/none.gltf";
    // The message carries the content-relative path, not the absolute one handed to Load.
    EXPECT_EQ(missing.Load(broken.parent_path() / "none.gltf"), "no such file 'models/none.gltf'");
}

} // namespace
} // namespace tq
