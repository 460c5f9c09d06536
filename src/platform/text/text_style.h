#pragma once

#include <string>

#include "platform/core/vector_math.h"
#include "platform/text/text_align.h"

namespace tq {

// How a piece of text is drawn. Sizes are in pixels.
struct TextStyle {
    std::string font = "Loma";
    float size = 32;
    Color color{0, 0, 0, 1};
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;
    bool richText = false; // <b>, <i>, <color=...>, <size=N> tags
    float lineSpacing = 1;

    bool operator==(const TextStyle&) const = default;
};

} // namespace tq
