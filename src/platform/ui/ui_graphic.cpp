/*
 * Turns a graphic's local rectangle into a screen quad carrying the stencil state its surrounding
 * masks call for, and appends finished quads to the draw list. Quad and PixelScale read the
 * current element, so Begin has to come first.
 */
#include "platform/ui/ui_graphic.h"

#include <algorithm>

#include "platform/core/class_builder.h"

namespace tq {

void UiGraphic::Describe(ClassBuilder<UiGraphic>& c) {
    TQ_FIELD(c, color);
    TQ_FIELD(c, raycastTarget);
    TQ_FIELD(c, enabled);
    TQ_FIELD(c, material);
}

StencilState UiGraphic::StencilFor(const UiPainter::Element& e) const {
    PlainKey key{material.get(), e.maskDepth, e.writesMask, e.showMaskGraphic};
    // The filled-in copy is rebuilt only when the material pointer, mask depth or a mask flag
    // changes.
    if (!plainMaterial || !(key == plainKey)) {
        auto made = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        // A mask's graphic adds one to the stencil where it draws; what lies inside
        // `depth` masks draws only where the stencil has reached that depth. Settings the
        // material makes itself (a cut-out's "not equal") are kept.
        StencilState& s = made->stencil;
        if (e.writesMask) {
            // A mask with none around it tests against 0 and raises the stencil to 1, the value
            // elements at depth 1 then test against.
            if (s.reference == 0) s.reference = e.maskDepth;
            if (s.comparison == 0) s.comparison = 3;
            if (s.pass == StencilOp::Keep) s.pass = StencilOp::IncrementSaturate;
            // A hidden mask graphic must still be drawn to mark the stencil, so only its colour is
            // turned off.
            if (!e.showMaskGraphic) s.colorWrite = false;
        } else if (e.maskDepth > 0) {
            if (s.reference == 0) s.reference = e.maskDepth;
            if (s.comparison == 0) s.comparison = 3;
        }
        plainMaterial = std::move(made);
        plainKey = key;
    }
    // The subclass hook is asked on each call, outside the cache; a null answer falls back to the
    // plain material.
    std::shared_ptr<const Material> used = GetMaterialForRendering(plainMaterial);
    return used ? used->stencil : plainMaterial->stencil;
}

Vec2 UiPainter::PixelScale() const {
    const Mat4& m = element.localToScreen;
    // Column lengths ignore rotation, so a turned element keeps its scale.
    return {glm::length(Vec2(m[0][0], m[0][1])), glm::length(Vec2(m[1][0], m[1][1]))};
}

UiQuad UiPainter::Quad(const UiGraphic& source, const UiRect& local) const {
    ScreenQuad placed = MapToScreen(element.localToScreen, local, screenHeight);
    UiQuad quad;
    quad.position = placed.position;
    quad.size = placed.size;
    quad.angle = placed.angle;
    // Size and angle cannot express a flip, so the texture is turned over instead.
    if (placed.mirrored) std::swap(quad.uvMin.y, quad.uvMax.y);
    quad.stencil = source.StencilFor(element);
    quad.source = &source;
    return quad;
}

void UiPainter::Add(const UiQuad& quad) {
    list.quads.push_back(quad);
    if (clearNext) {
        list.quads.back().clearStencil = true;
        clearNext = false;
    }
}

} // namespace tq
