/*
 * Puts swapMaterial on the MeshRenderer of its own object when SwapMaterial is called; an object
 * without that renderer is left as it is.
 */
#include "action/change_material.h"

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"

namespace tq {

void ChangeMaterial::Describe(ClassBuilder<ChangeMaterial>& c) {
    TQ_FIELD(c, swapMaterial);
    TQ_OPERATION(c, SwapMaterial);
}

void ChangeMaterial::SwapMaterial() {
    if (auto* renderer = Object().GetComponent<MeshRenderer>()) renderer->material = swapMaterial;
}

} // namespace tq
