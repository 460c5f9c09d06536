#include "platform/render/mesh_renderer.h"

namespace tq {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("mesh", &MeshRenderer::mesh)
        .Field("model", &MeshRenderer::model)
        .Field("material", &MeshRenderer::material)
        .Field("enabled", &MeshRenderer::enabled);
}

} // namespace tq
