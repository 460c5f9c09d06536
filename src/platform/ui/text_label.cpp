#include "platform/ui/text_label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_builder.h"

namespace tq {

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
    TQ_FIELD(c, text);
    TQ_FIELD(c, fontSize);
    TQ_FIELD(c, font);
    TQ_FIELD(c, alignment);
    TQ_FIELD(c, wrap);
    TQ_FIELD(c, bold);
    TQ_FIELD(c, italic);
    TQ_FIELD(c, lineSpacing);
    TQ_FIELD(c, richText);
    TQ_FIELD(c, outlineColor);
    TQ_FIELD(c, outlineWidth);
}

void StyledTextLabel::Describe(ClassBuilder<StyledTextLabel>&) {}

TextStyle TextLabel::StyleAt(float pixelScale) const {
    TextStyle style;
    style.font = font;
    style.size = static_cast<float>(fontSize) * pixelScale;
    // Alpha stays out of the layout so fading text is not laid out again every frame.
    style.color = {color.r, color.g, color.b, 1};
    style.bold = bold;
    style.italic = italic;
    style.align = alignment;
    style.wrap = wrap;
    style.richText = richText;
    style.lineSpacing = lineSpacing;
    return style;
}

UiRect TextLabel::Place(const UiRect& rect, Vec2 blockSize) const {
    Vec2 room = rect.Size() - blockSize;
    float x = rect.min.x + room.x * 0.5f * static_cast<float>(HorizontalColumn(alignment));
    float y = rect.max.y - blockSize.y - room.y * 0.5f * static_cast<float>(VerticalRow(alignment));
    return {{x, y}, {x + blockSize.x, y + blockSize.y}};
}

void TextLabel::Draw(UiPainter& painter) {
    if (text.empty()) return;
    const UiPainter::Element& e = painter.Current();
    Vec2 scale = painter.PixelScale();
    if (scale.x <= 0 || scale.y <= 0) return;
    float maxWidth = e.rect.Size().x * scale.x;
    // The engine keeps recent layouts, so an unchanged label costs a lookup.
    std::shared_ptr<const TextBlock> block = LayoutUiText(text, StyleAt(scale.x), maxWidth);
    if (!block) return;
    UiQuad quad = painter.Quad(*this, Place(e.rect, block->size / scale));
    quad.image = block->image;
    quad.color = {e.tint.r, e.tint.g, e.tint.b, color.a * e.tint.a};
    if (quad.color.a <= 0) return;
    // Whole pixels keep upright text sharp.
    if (quad.angle == 0) quad.position = {std::round(quad.position.x), std::round(quad.position.y)};
    if (outlineWidth > 0) DrawOutline(painter, quad, scale.x);
    painter.Add(quad);
}

// The same letters in the outline colour, shifted around the text in sixteen directions
// before the text itself is drawn over them.
void TextLabel::DrawOutline(UiPainter& painter, const UiQuad& letters, float pixelScale) {
    TextStyle style = StyleAt(pixelScale);
    style.color = {outlineColor.r, outlineColor.g, outlineColor.b, 1};
    std::shared_ptr<const TextBlock> ring = LayoutUiText(text, style, painter.Current().rect.Size().x * pixelScale);
    if (!ring) return;
    const float radius = std::max(1.0f, std::round(outlineWidth * pixelScale));
    UiQuad quad = letters;
    quad.image = ring->image;
    quad.color.a = letters.color.a * outlineColor.a;
    constexpr int kSteps = 16;
    for (int i = 0; i < kSteps; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kSteps;
        quad.position = {letters.position.x + std::round(radius * std::cos(angle)),
                         letters.position.y + std::round(radius * std::sin(angle))};
        painter.Add(quad);
    }
}

} // namespace tq
