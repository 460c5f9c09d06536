#pragma once

#include <memory>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"
#include "platform/render/model.h"

namespace tq {

// Draws a built-in shape or a glTF model at its object's transform. The material's colour
// tints the model's own colours; without a material the shape is drawn plain white.
class MeshRenderer final : public Component {
    TQ_CLASS(MeshRenderer, Component)
public:
    PrimitiveMesh mesh = PrimitiveMesh::None;
    std::shared_ptr<Model> model; // drawn instead of `mesh` when set
    std::shared_ptr<Material> material;
    bool enabled = true;
};

} // namespace tq
