/*
 * Draws a label by laying its text out as a picture, placing that by alignment and adding it as a
 * quad. While the text is an unfinished beginning of typingText, Draw lays out the full text
 * instead and AddTyped shows the part reached so far, so a new letter does not change the layout.
 * The measured cluster ends of the current line are kept until the block or the line changes.
 */
#include "platform/ui/text_label.h"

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

// Shares out the free room in halves: with a rectangle 100 wide and a block 40 wide, columns 0, 1
// and 2 shift it by 0, 30 and 60. Since y points up, rows are counted down from the top edge.
UiRect TextLabel::Place(const UiRect& rect, Vec2 blockSize) const {
    Vec2 room = rect.Size() - blockSize;
    float x = rect.min.x + room.x * 0.5f * static_cast<float>(HorizontalColumn(alignment));
    float y = rect.max.y - blockSize.y - room.y * 0.5f * static_cast<float>(VerticalRow(alignment));
    return {{x, y}, {x + blockSize.x, y + blockSize.y}};
}

bool TextLabel::Typing() const {
    // The strict size comparison ends typing once the whole text is there.
    return !richText && text.size() < typingText.size() && std::string_view(typingText).starts_with(text);
}

void TextLabel::Draw(UiPainter& painter) {
    if (text.empty()) return;
    const UiPainter::Element& e = painter.Current();
    Vec2 scale = painter.PixelScale();
    if (scale.x <= 0 || scale.y <= 0) return;
    // Layout works in screen pixels, so the width is scaled up here and the block's size is
    // divided by the scale again when placed.
    float maxWidth = e.rect.Size().x * scale.x;
    TextStyle style = StyleAt(scale.x);
    bool typing = Typing();
    // The engine keeps recent layouts, so an unchanged label costs a lookup.
    std::shared_ptr<const TextBlock> block = LayoutUiText(typing ? typingText : text, style, maxWidth);
    if (!block) return;
    UiQuad quad = painter.Quad(*this, Place(e.rect, block->size / scale));
    // Only upright, unmirrored text is shown in part; otherwise what is typed is laid out.
    if (typing && (quad.angle != 0 || quad.uvMin.y != 0)) {
        typing = false;
        block = LayoutUiText(text, style, maxWidth);
        if (!block) return;
        // The shorter text has a block size of its own, so the quad is placed anew.
        quad = painter.Quad(*this, Place(e.rect, block->size / scale));
    }
    quad.image = block->image;
    // The label's own red, green and blue went into the layout through the style; its alpha was
    // held back there and is applied here.
    quad.color = {e.tint.r, e.tint.g, e.tint.b, color.a * e.tint.a};
    if (quad.color.a <= 0) return;
    // Whole pixels keep upright text sharp.
    if (quad.angle == 0) quad.position = {std::round(quad.position.x), std::round(quad.position.y)};
    if (typing) AddTyped(painter, quad, block, style);
    else painter.Add(quad);
}

void TextLabel::AddTyped(UiPainter& painter, const UiQuad& quad, const std::shared_ptr<const TextBlock>& shown,
                         const TextStyle& style) {
    const TextBlock& block = *shown;
    // A byte count that also serves as an offset into typingText, because text is its beginning.
    const size_t typed = text.size();
    const TextBlock::Line* line = nullptr; // the line being typed
    for (const TextBlock::Line& l : block.lines)
        if (typed < l.end) {
            line = &l;
            break;
        }
    // With no line ending past the typed count, every line is complete and the whole block is
    // drawn.
    if (!line || block.size.x <= 0 || block.size.y <= 0) {
        painter.Add(quad);
        return;
    }
    // Each line is measured once, cluster by cluster, when typing reaches it.
    size_t lineIndex = static_cast<size_t>(line - block.lines.data());
    if (typedBlock != shown || typedLine != lineIndex) {
        typedBlock = shown;
        typedLine = lineIndex;
        typedLineEnds =
            MeasureUiClusterEnds(std::string_view(typingText).substr(line->begin, line->end - line->begin), style);
    }
    float typedWidth = 0;
    for (const ClusterEnd& end : typedLineEnds) {
        // A cluster shows once its last byte is typed. On a line beginning at 10 with clusters
        // ending at 3 and 6, a count of 14 passes 13 but not 16, so the width is that of the
        // first.
        if (line->begin + end.byte > typed) break;
        typedWidth = end.x;
    }
    // Rows and columns of the block's picture, which is `quad` from corner to corner.
    Vec2 pixel = quad.size / block.size;
    // Cuts a strip given in block pixels, moving position and texture coordinates together. For a
    // 200 by 50 block on a 100 by 25 quad, a top of 20 shifts the position by 10 and starts the
    // texture at 0.4.
    auto part = [&](float left, float top, float right, float bottom) {
        if (right <= left || bottom <= top) return;
        UiQuad q = quad;
        q.position = quad.position + Vec2(left, top) * pixel;
        q.size = Vec2(right - left, bottom - top) * pixel;
        q.uvMin = Vec2(left, top) / block.size;
        q.uvMax = Vec2(right, bottom) / block.size;
        painter.Add(q);
    };
    // Both strips use this rounded edge, so they meet without a gap or an overlap.
    float lineTop = std::round(line->top);
    float lineBottom = std::min(block.size.y, std::round(line->top + line->height));
    part(0, 0, block.size.x, lineTop);
    // Rounding the width up keeps the last cluster's partly covered pixel column, within the
    // block's width.
    if (typedWidth > 0) part(0, lineTop, std::min(block.size.x, std::ceil(line->left + typedWidth)), lineBottom);
}

} // namespace tq
