/*
 * Hands the renderer a copy of the plain material with its stencil comparison changed, leaving the
 * shared original untouched.
 */
#include "flow/cut_out_ui_mask.h"

#include "platform/core/class_builder.h"

namespace tq {

void CutOutUIMask::Describe(ClassBuilder<CutOutUIMask>&) {}

std::shared_ptr<const Material> CutOutUIMask::GetMaterialForRendering(
    const std::shared_ptr<const Material>& plain) const {
    if (!plain) return plain;
    // Materials are compared by pointer; holding cutFrom keeps that address from being reused by
    // another material.
    if (plain != cutFrom) {
        auto copy = std::make_shared<Material>(*plain);
        copy->stencil.comparison = kNotEqual;
        cut = std::move(copy);
        cutFrom = plain;
    }
    return cut;
}

} // namespace tq
