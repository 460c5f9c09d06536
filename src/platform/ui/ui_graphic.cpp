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

namespace {

// Stencil operations as materials number them.
StencilOp OpFromMaterial(int op) {
    switch (op) {
    case 1: return StencilOp::Zero;
    case 2: return StencilOp::Replace;
    case 3: return StencilOp::IncrementSaturate;
    case 4: return StencilOp::DecrementSaturate;
    default: return StencilOp::Keep;
    }
}

uint8_t MaskByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

} // namespace

StencilState UiGraphic::StencilFor(const UiPainter::Element& e) const {
    PlainKey key{material.get(), e.maskDepth, e.writesMask, e.showMaskGraphic};
    if (!plainMaterial || !(key == plainKey)) {
        auto made = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        // A mask's graphic adds one to the stencil where it draws; what lies inside
        // `depth` masks draws only where the stencil has reached that depth.
        auto fill = [&](const char* property, int value) {
            if (!made->HasNumber(property)) made->SetInt(property, value);
        };
        if (e.writesMask) {
            fill("_Stencil", e.maskDepth);
            fill("_StencilComp", 3);
            fill("_StencilOp", 3);
            fill("_ColorMask", e.showMaskGraphic ? 15 : 0);
        } else if (e.maskDepth > 0) {
            fill("_Stencil", e.maskDepth);
            fill("_StencilComp", 3);
        }
        plainMaterial = std::move(made);
        plainKey = key;
    }
    std::shared_ptr<const Material> used = GetMaterialForRendering(plainMaterial);
    const Material& m = used ? *used : *plainMaterial;
    StencilState s;
    s.reference = m.GetInt("_Stencil", 0);
    s.comparison = std::clamp(m.GetInt("_StencilComp", 0), 0, 8);
    s.pass = OpFromMaterial(m.GetInt("_StencilOp", 0));
    s.readMask = MaskByte(m.GetInt("_StencilReadMask", 255));
    s.writeMask = MaskByte(m.GetInt("_StencilWriteMask", 255));
    s.colorWrite = m.GetInt("_ColorMask", 15) != 0;
    return s;
}

Vec2 UiPainter::PixelScale() const {
    const Mat4& m = element.localToScreen;
    return {glm::length(Vec2(m[0][0], m[0][1])), glm::length(Vec2(m[1][0], m[1][1]))};
}

UiQuad UiPainter::Quad(const UiGraphic& source, const UiRect& local) const {
    ScreenQuad placed = MapToScreen(element.localToScreen, local, screenHeight);
    UiQuad quad;
    quad.position = placed.position;
    quad.size = placed.size;
    quad.angle = placed.angle;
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
