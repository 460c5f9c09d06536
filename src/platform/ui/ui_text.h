#pragma once

// The UI's door to the text engine: labels, fields and GUI labels lay their text out
// through here, at the pixel size they are shown at.

#include <memory>
#include <string_view>

#if __has_include("platform/text/text_engine.h")
#include "platform/text/text_engine.h"
#define TQ_HAVE_TEXT_ENGINE 1
#else
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/render/draw_list.h"

namespace tq {
enum class TextAlign : int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
struct TextStyle {
    std::string font = "Loma";
    float size = 32;
    Color color;
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;
    bool richText = false;
    float lineSpacing = 1;
};
struct TextBlock {
    struct Line {};
    std::shared_ptr<ImageData> image;
    Vec2 size{0, 0};
    std::vector<Line> lines;
};
} // namespace tq
#define TQ_HAVE_TEXT_ENGINE 0
#endif

#include "platform/core/class_info.h"

namespace tq {

std::span<const EnumName> EnumNames(TextAlign);

// Null when there is nothing to draw.
std::shared_ptr<const TextBlock> LayoutUiText(std::string_view utf8, const TextStyle& style, float maxWidth);
// Width in pixels of one unwrapped line.
float MeasureUiText(std::string_view utf8, const TextStyle& style);

// 0 left, 1 centre, 2 right; and 0 upper, 1 middle, 2 lower.
inline int AlignColumn(TextAlign align) { return static_cast<int>(align) % 3; }
inline int AlignRow(TextAlign align) { return static_cast<int>(align) / 3; }

} // namespace tq
