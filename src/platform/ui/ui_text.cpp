/*
 * Hands text layout and measuring to the one shared TextEngine, and answers for empty text itself
 * without asking the engine.
 */
#include "platform/ui/ui_text.h"

#include "platform/text/text_engine.h"

namespace tq {

namespace {
// Numbered row by row: value / 3 is the row and value % 3 the column, so 5, MiddleRight, is row 1,
// column 2.
constexpr EnumName kAligns[] = {{0, "UpperLeft"},  {1, "UpperCenter"},  {2, "UpperRight"},
                                {3, "MiddleLeft"}, {4, "MiddleCenter"}, {5, "MiddleRight"},
                                {6, "LowerLeft"},  {7, "LowerCenter"},  {8, "LowerRight"}};
} // namespace

std::span<const EnumName> EnumNames(TextAlign) { return kAligns; }

std::shared_ptr<const TextBlock> LayoutUiText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    // Callers must check for null before reading the block's size or image.
    if (utf8.empty()) return nullptr;
    return TextEngine::Shared().Layout(utf8, style, maxWidth);
}

std::vector<ClusterEnd> MeasureUiClusterEnds(std::string_view utf8, const TextStyle& style) {
    return utf8.empty() ? std::vector<ClusterEnd>{} : TextEngine::Shared().MeasureClusterEnds(utf8, style);
}

float MeasureUiText(std::string_view utf8, const TextStyle& style) {
    return utf8.empty() ? 0.0f : TextEngine::Shared().MeasureWidth(utf8, style);
}

} // namespace tq
