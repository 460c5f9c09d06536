#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_text.h"

namespace tq {

// A line or block of text on the canvas, laid out by the text engine at the size it is
// shown and placed in its rectangle by its alignment. Text that does not fit spills
// over the rectangle rather than being cut.
class TextLabel : public UiGraphic {
    TQ_CLASS(TextLabel, UiGraphic)
public:
    TextLabel() { color = {0, 0, 0, 1}; }

    std::string text;
    int fontSize = 32;
    std::string font = "Loma";
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    bool bold = false;
    bool italic = false;
    float lineSpacing = 1;
    bool richText = false;
    // A text being typed into the label, `text` holding what is typed so far. While
    // `text` is the start of it, the label shows that much of the layout of the whole
    // text: lines are broken once, so words do not jump to the next line as they are
    // typed, and nothing is laid out again for each letter.
    std::string typingText;

    void Draw(UiPainter& painter) override;

    // The style the text is laid out with at `pixelScale` screen pixels per unit.
    TextStyle StyleAt(float pixelScale) const;
    // Where a block of `blockSize` (local units) sits in `rect` by the alignment.
    UiRect Place(const UiRect& rect, Vec2 blockSize) const;

private:
    bool Typing() const;
    // Adds the part of `quad` (the whole typing text) that shows what is typed.
    void AddTyped(UiPainter& painter, const UiQuad& quad, const std::shared_ptr<const TextBlock>& shown,
                  const TextStyle& style);

    // The typed part's width on its line, kept until more is typed.
    std::shared_ptr<const TextBlock> typedBlock;
    size_t typedLine = SIZE_MAX;
    std::vector<ClusterEnd> typedLineEnds; // of the line being typed, from its start
};

// Text with tags: <b>bold</b>, <i>italic</i>, <color=#ff0000>colour</color>,
// <size=40>size</size>.
class StyledTextLabel final : public TextLabel {
    TQ_CLASS(StyledTextLabel, TextLabel)
public:
    StyledTextLabel() { richText = true; }
};

} // namespace tq
