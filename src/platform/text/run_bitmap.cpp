/*
 * Draws a run of text with SDL_ttf into a small bitmap and blends such bitmaps into a larger RGBA
 * picture. Ordinary glyphs are kept as one coverage byte per pixel plus a single tint, while
 * colour emoji keep four bytes per pixel and are resized to the wanted size here. Both forms
 * already include the opacity of the requested colour, so blending needs only the stored bytes.
 * Colours are stored unmultiplied by alpha; the premultiplied form exists only during the resize.
 */
#include "platform/text/run_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tq {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

uint32_t PixelAt(const SDL_Surface& s, int x, int y) {
    // Rows are stepped by pitch, which may be larger than four bytes times the width.
    const auto* row = static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
    uint32_t p = 0;
    std::memcpy(&p, row + static_cast<ptrdiff_t>(x) * 4, sizeof p);
    return p;
}

// Relies on ARGB8888, where alpha is the top byte of the pixel value whatever the byte order.
bool RowHasInk(const SDL_Surface& s, int y) {
    for (int x = 0; x < s.w; ++x)
        if ((PixelAt(s, x, y) >> 24) != 0) return true;
    return false;
}

// Area-averaging resize of a premultiplied picture, one axis at a time.
std::vector<float> ResizeAxis(const std::vector<float>& src, int srcW, int srcH, int dstLen, bool horizontal) {
    constexpr int channels = 4;
    int srcLen = horizontal ? srcW : srcH;
    int dstW = horizontal ? dstLen : srcW, dstH = horizontal ? srcH : dstLen;
    std::vector<float> dst(static_cast<size_t>(dstW) * dstH * channels, 0.0f);
    // Source pixels per target pixel. Reducing 3 pixels to 2 gives 1.5, so the first target covers
    // 0 to 1.5 and takes pixel 0 with weight 0.67 and pixel 1 with 0.33. The length must not be
    // zero.
    float ratio = static_cast<float>(srcLen) / static_cast<float>(dstLen);
    for (int d = 0; d < dstLen; ++d) {
        float from = static_cast<float>(d) * ratio, to = from + ratio;
        // The test against srcLen guards the last target pixel, whose end may be rounded to just
        // past the source.
        for (int s = static_cast<int>(from); s < srcLen && static_cast<float>(s) < to; ++s) {
            float weight = (std::min(to, static_cast<float>(s + 1)) - std::max(from, static_cast<float>(s))) / ratio;
            int lines = horizontal ? srcH : srcW;
            for (int l = 0; l < lines; ++l) {
                size_t si = horizontal ? (static_cast<size_t>(l) * srcW + s) : (static_cast<size_t>(s) * srcW + l);
                size_t di = horizontal ? (static_cast<size_t>(l) * dstW + d) : (static_cast<size_t>(d) * dstW + l);
                for (int c = 0; c < channels; ++c) dst[di * channels + c] += src[si * channels + c] * weight;
            }
        }
    }
    return dst;
}

} // namespace

float RunWidth(const OpenFont& font, const std::string& utf8) {
    int w = 0, h = 0;
    // A run that can't be measured takes no room.
    if (TTF_SizeUTF8(font.font, utf8.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * font.scale;
}

RunBitmap RenderRun(const OpenFont& font, const std::string& utf8, Color color) {
    RunBitmap run;
    // Set before drawing, so a run that yields no picture still moves the text after it along.
    run.advance = RunWidth(font, utf8);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font.font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return run; // nothing with ink (only spaces or joiners)
    SDL_Surface* surface = rendered;
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        // The converted surface is a separate copy, so the first one is freed whether or not the
        // conversion worked; from here on only `surface` is owned.
        SDL_FreeSurface(rendered);
        if (!surface) return run;
    }
    SDL_LockSurface(surface);
    // SDL_ttf makes the surface taller when marks reach above the font's ascent, and the
    // baseline moves down by as much.
    int extra = surface->h - font.fontHeight;
    // Extra height counts towards the ascent only if the top row has ink. With a font height of 40
    // and an ascent of 30, a 44-pixel surface with ink in its top row gets an ascent of 34; with a
    // clear top row it stays 30.
    run.ascent = static_cast<float>(font.fontAscent + (extra > 0 && RowHasInk(*surface, 0) ? extra : 0));
    run.width = surface->w;
    run.height = surface->h;
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    run.tint[0] = byte(color.r);
    run.tint[1] = byte(color.g);
    run.tint[2] = byte(color.b);
    uint32_t alphaScale = byte(color.a);
    run.colored = font.emoji;
    if (run.colored) {
        // Scaled in premultiplied form so that edges take no colour from clear pixels.
        std::vector<float> premultiplied(static_cast<size_t>(run.width) * run.height * 4);
        for (int y = 0; y < run.height; ++y) {
            for (int x = 0; x < run.width; ++x) {
                uint32_t p = PixelAt(*surface, x, y);
                float a = static_cast<float>((p >> 24) * alphaScale) / 255.0f;
                float* out = &premultiplied[(static_cast<size_t>(y) * run.width + x) * 4];
                // The shifts 16, 8 and 0 pick red, green and blue out of ARGB, so the floats are
                // in RGBA order.
                for (int c = 0; c < 3; ++c) out[c] = static_cast<float>((p >> (16 - 8 * c)) & 0xFF) * a / 255.0f;
                out[3] = a;
            }
        }
        if (font.scale != 1.0f) {
            // A tiny scale could round a side to zero, which the resize would divide by.
            int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(run.width) * font.scale)));
            int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(run.height) * font.scale)));
            std::vector<float> wide = ResizeAxis(premultiplied, run.width, run.height, w, true);
            // The first pass has already changed the width, so this one takes w with the old
            // height.
            premultiplied = ResizeAxis(wide, w, run.height, h, false);
            run.width = w;
            run.height = h;
            // The baseline must shrink or grow with the picture. The advance is left alone because
            // RunWidth has already scaled it.
            run.ascent *= font.scale;
        }
        run.pixels.resize(premultiplied.size());
        for (size_t i = 0; i < premultiplied.size(); i += 4) {
            float a = premultiplied[i + 3];
            // Divides the alpha out again: 200 at alpha 128 was held as about 100.4 and returns to
            // 200. Clear pixels have no colour to recover and would divide by zero.
            for (int c = 0; c < 3; ++c) run.pixels[i + c] = a > 0 ? ToByte(premultiplied[i + c] * 255 / a) : 0;
            run.pixels[i + 3] = ToByte(a);
        }
    } else {
        // The glyphs are white: only the alpha byte of each pixel matters.
        constexpr int alphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;
        run.pixels.resize(static_cast<size_t>(run.width) * run.height);
        for (int y = 0; y < run.height; ++y) {
            const auto* in = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            uint8_t* out = &run.pixels[static_cast<size_t>(y) * run.width];
            // Scales coverage by the colour's opacity; adding 127 rounds to nearest instead of
            // down.
            for (int x = 0; x < run.width; ++x)
                out[x] = static_cast<uint8_t>((in[x * 4 + alphaByte] * alphaScale + 127) / 255);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return run;
}

void BlendOver(std::vector<uint8_t>& image, int width, int height, const RunBitmap& run, int x, int y) {
    // Clips the run to the image, so x and y may be negative or the run may hang over any edge.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + run.width), y1 = std::min(height, y + run.height);
    for (int py = y0; py < y1; ++py) {
        uint8_t* row = &image[static_cast<size_t>(py) * width * 4];
        // Offset such that adding px gives the index in the run. It can be negative by itself, as
        // with x = 10 on the run's first row, where it is -10 and px starts at 10; hence the
        // signed type.
        ptrdiff_t rowStart = static_cast<ptrdiff_t>(py - y) * run.width - x;
        for (int px = x0; px < x1; ++px) {
            auto i = static_cast<size_t>(rowStart + px);
            const uint8_t* src = run.colored ? &run.pixels[i * 4] : run.tint;
            uint32_t a = run.colored ? run.pixels[i * 4 + 3] : run.pixels[i];
            if (a == 0) continue;
            uint8_t* dst = row + static_cast<size_t>(px) * 4;
            // With nothing underneath, or an opaque pixel on top, the result is simply the new
            // pixel.
            if (dst[3] == 0 || a == 255) {
                std::memcpy(dst, src, 3);
                dst[3] = static_cast<uint8_t>(a);
                continue;
            }
            // Straight-alpha "over" where two runs touch.
            uint32_t under = dst[3] * (255 - a); // the part of the old pixel still seen, x255
            uint32_t total = a * 255 + under;
            // Weights each colour by how much of it shows. White at alpha 128 over opaque black
            // has under = 32385 and total = 65025, which gives grey 128 and alpha 255. The total
            // can't be zero because a is at least 1 here.
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a * 255 + dst[c] * under) / total);
            dst[3] = static_cast<uint8_t>((total + 127) / 255);
        }
    }
}

} // namespace tq
