/*
 * Registers the renderer's shape, model, material and enabled flag with the class builder.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/class_builder.h"

namespace tq {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    TQ_FIELD(c, mesh);
    TQ_FIELD(c, model);
    TQ_FIELD(c, material);
    TQ_FIELD(c, enabled);
}

} // namespace tq
