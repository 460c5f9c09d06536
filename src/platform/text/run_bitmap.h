#pragma once

// One run of text in one font, rasterised by SDL_ttf, ready to be laid into a text picture.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/text/ttf_fonts.h"

namespace tq {

struct RunBitmap {
    int width = 0, height = 0;
    // Text: one coverage byte per pixel (the colour's alpha applied), drawn in `tint`.
    // Emoji: straight-alpha RGBA, four bytes per pixel.
    std::vector<uint8_t> pixels;
    bool colored = false;
    uint8_t tint[3] = {0, 0, 0};
    float ascent = 0;  // baseline, pixels below the top row
    float advance = 0; // where the next run starts
};

// Text runs are tinted with `color`; emoji keep their own colours and take only its alpha.
RunBitmap RenderRun(const OpenFont& font, const std::string& utf8, Color color);
float RunWidth(const OpenFont& font, const std::string& utf8);

// Lays `run` over `image` (straight-alpha RGBA, `width` x `height`) with its top-left
// corner at (x, y); whatever falls outside is dropped.
void BlendOver(std::vector<uint8_t>& image, int width, int height, const RunBitmap& run, int x, int y);

} // namespace tq
