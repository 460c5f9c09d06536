#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/render/draw_list.h"

namespace tq {

// Where a grapheme cluster of a text set on one line ends: its end byte and the width up
// to there, the clusters' own widths summed (within a pixel of the line as set).
struct ClusterEnd {
    size_t byte;
    float x;
};

// Laid-out text rasterised into one picture. Pixels, y down from the top of the image.
struct TextBlock {
    // Never null. Its size equals `size`: as wide as the layout width (or the widest line
    // when the width is unlimited or a line does not fit), as tall as the lines.
    std::shared_ptr<ImageData> image;
    Vec2 size{0, 0};
    struct Line {
        // Byte range of the line in the text given to Layout (tags included for rich
        // text); trailing spaces belong to the line, the line break does not.
        size_t begin = 0, end = 0;
        float baseline = 0; // y of the baseline
        float width = 0;    // drawn width, trailing spaces left out
        float left = 0;     // x where the line starts after alignment
        float top = 0;      // y of the line box
        float height = 0;   // height of the line box (before line spacing)
    };
    std::vector<Line> lines;
};

} // namespace tq
