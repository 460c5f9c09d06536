#include "platform/ui/ui_text.h"

#include "platform/ui/utf8.h"

namespace tq {

namespace {
constexpr EnumName kAligns[] = {{0, "UpperLeft"},  {1, "UpperCenter"},  {2, "UpperRight"},
                                {3, "MiddleLeft"}, {4, "MiddleCenter"}, {5, "MiddleRight"},
                                {6, "LowerLeft"},  {7, "LowerCenter"},  {8, "LowerRight"}};
} // namespace

std::span<const EnumName> EnumNames(TextAlign) { return kAligns; }

#if TQ_HAVE_TEXT_ENGINE
std::shared_ptr<const TextBlock> LayoutUiText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    if (utf8.empty()) return nullptr;
    return TextEngine::Shared().Layout(utf8, style, maxWidth);
}

float MeasureUiText(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return 0;
    TextStyle line = style;
    line.wrap = false;
    auto block = TextEngine::Shared().Layout(utf8, line, 1e6f);
    return block ? block->size.x : 0.0f;
}
#else
// Until the text engine is built in, text keeps its place with an empty block of about
// the size it will have.
std::shared_ptr<const TextBlock> LayoutUiText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    if (utf8.empty()) return nullptr;
    auto block = std::make_shared<TextBlock>();
    float width = MeasureUiText(utf8, style);
    float lines = maxWidth > 0 && style.wrap ? std::max(1.0f, std::ceil(width / maxWidth)) : 1.0f;
    block->size = {style.wrap && maxWidth > 0 ? std::min(width, maxWidth) : width, lines * style.size * 1.25f};
    return block;
}

float MeasureUiText(std::string_view utf8, const TextStyle& style) {
    size_t spacing = 0;
    for (size_t at = 0; at < utf8.size(); at = NextCluster(utf8, at)) ++spacing;
    return static_cast<float>(spacing) * style.size * 0.5f;
}
#endif

} // namespace tq
