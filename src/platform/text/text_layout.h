#pragma once

// Shaping, line breaking and rasterising of one text; the engine caches the results.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_block.h"
#include "platform/text/text_style.h"

namespace tq {

class FontLibrary;
class TtfFonts;
class ThaiWordBreaker;

struct LayoutTools {
    FontLibrary& library;
    TtfFonts& fonts;
    ThaiWordBreaker& thai;
    std::function<void(const std::string&)> log;
};

// Pictures larger than this on either side are cut off (textures this big are the most a
// phone can be counted on for).
inline constexpr int kLargestTextImage = 4096;

// `style` has finite values in range; an infinite `maxWidth` means no limit.
std::shared_ptr<TextBlock> LayOutText(std::string_view utf8, const TextStyle& style, float maxWidth,
                                      LayoutTools& tools);

// Width of the text set on one line (the widest line when it has line feeds), trailing
// spaces included.
float MeasureTextWidth(std::string_view utf8, const TextStyle& style, LayoutTools& tools);

// Where each grapheme cluster of a text set on one line ends (see ClusterEnd).
std::vector<ClusterEnd> MeasureClusterEnds(std::string_view utf8, const TextStyle& style, LayoutTools& tools);

} // namespace tq
