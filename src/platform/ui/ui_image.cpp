/*
 * Draws an image as a single quad: Draw settles the area first, then the part of the texture
 * shown, the tinted colour and the partial fill. Without a sprite the quad is still drawn, in the
 * colour alone.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_layout.h"

namespace tq {

namespace {
constexpr EnumName kFillMethods[] = {
    {0, "Horizontal"}, {1, "Vertical"}, {2, "Radial90"}, {3, "Radial180"}, {4, "Radial360"}};
} // namespace

std::span<const EnumName> EnumNames(FillMethod) { return kFillMethods; }

void UiImage::Describe(ClassBuilder<UiImage>& c) {
    TQ_FIELD(c, sprite);
    TQ_FIELD(c, fillAmount);
    TQ_FIELD(c, fillMethod);
    TQ_FIELD(c, fillOrigin);
    TQ_FIELD(c, fillClockwise);
    TQ_FIELD(c, preserveAspect);
    TQ_FIELD(c, fillAndCrop);
    TQ_OPERATION(c, SetNativeSize);
}

void UiImage::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void UiImage::SetNativeSize() {
    RectLayout* rect = HasObject() ? Object().GetComponent<RectLayout>() : nullptr;
    if (!sprite || !rect) return;
    // Joined anchors add no stretch, so `sizeDelta` alone becomes the size.
    rect->anchorMax = rect->anchorMin;
    rect->sizeDelta = {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())};
}

void UiImage::Draw(UiPainter& painter) {
    const UiPainter::Element& e = painter.Current();
    UiRect area = e.rect;
    if (preserveAspect && sprite) area = FitAspect(area, sprite->Aspect());
    UiQuad quad = painter.Quad(*this, area);
    if (sprite) quad.image = sprite->Image();
    // Cropping applies only when `preserveAspect` is off, since that already gave the area the
    // picture's shape.
    if (fillAndCrop && sprite && !preserveAspect) {
        // The picture's middle part with the rectangle's shape, by texture coordinates.
        const Vec2 size = area.Size();
        const float picture = sprite->Aspect();
        if (size.x > 0 && size.y > 0 && picture > 0) {
            // A square area with a 2:1 picture gives 0.5, so u runs from 0.25 to 0.75 and the
            // sides are cut. A 2:1 area with a square picture gives 2 and cuts top and bottom
            // likewise.
            const float shown = (size.x / size.y) / picture;
            if (shown < 1) {
                quad.uvMin.x = 0.5f - shown / 2;
                quad.uvMax.x = 0.5f + shown / 2;
            } else {
                quad.uvMin.y = 0.5f - 0.5f / shown;
                quad.uvMax.y = 0.5f + 0.5f / shown;
            }
        }
    }
    quad.color = {color.r * e.tint.r, color.g * e.tint.g, color.b * e.tint.b, color.a * e.tint.a};
    bool writesStencil = quad.stencil.pass != StencilOp::Keep;
    // A fully transparent image is skipped unless it changes the stencil; dropping a mask's
    // graphic would leave its contents nothing to match.
    if (quad.color.a <= 0 && !writesStencil) return;
    // Clamped again because `fillAmount` is a public field that can be set without SetFillAmount.
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount < 1) {
        quad.filled = true;
        quad.fillAmount = amount;
        quad.fillMethod = fillMethod;
        quad.fillOrigin = fillOrigin;
        quad.fillClockwise = fillClockwise;
    }
    painter.Add(quad);
}

} // namespace tq
