#pragma once

#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/vector_math.h"
#include "platform/render/mesh_data.h"

namespace tq {

// A glTF model (.gltf with its buffers, or .glb) flattened into parts, each a mesh in the
// model's own space with its base colour and picture. glTF's right-handed axes are turned
// into this world's (+Z forward) by mirroring X, as the model faces +Z in both.
class Model : public Asset {
public:
    struct Part {
        MeshData mesh;
        Color baseColor{1, 1, 1, 1};
        std::string texture; // path below the content folder, empty for none
    };

    std::string Load(const std::filesystem::path& file) override;

    std::vector<Part> parts;
};

} // namespace tq
