#include "platform/text/run_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tq {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

uint32_t PixelAt(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
    uint32_t p = 0;
    std::memcpy(&p, row + static_cast<ptrdiff_t>(x) * 4, sizeof p);
    return p;
}

bool RowHasInk(const SDL_Surface& s, int y) {
    for (int x = 0; x < s.w; ++x)
        if ((PixelAt(s, x, y) >> 24) != 0) return true;
    return false;
}

// Area-averaging resize of a premultiplied picture, one axis at a time.
std::vector<float> ResizeAxis(const std::vector<float>& src, int srcW, int srcH, int dstLen, bool horizontal) {
    int srcLen = horizontal ? srcW : srcH;
    int dstW = horizontal ? dstLen : srcW, dstH = horizontal ? srcH : dstLen;
    std::vector<float> dst(static_cast<size_t>(dstW) * dstH * 4, 0.0f);
    float ratio = static_cast<float>(srcLen) / static_cast<float>(dstLen);
    for (int d = 0; d < dstLen; ++d) {
        float from = static_cast<float>(d) * ratio, to = from + ratio;
        for (int s = static_cast<int>(from); s < srcLen && static_cast<float>(s) < to; ++s) {
            float weight = (std::min(to, static_cast<float>(s + 1)) - std::max(from, static_cast<float>(s))) / ratio;
            int lines = horizontal ? srcH : srcW;
            for (int l = 0; l < lines; ++l) {
                size_t si = horizontal ? (static_cast<size_t>(l) * srcW + s) : (static_cast<size_t>(s) * srcW + l);
                size_t di = horizontal ? (static_cast<size_t>(l) * dstW + d) : (static_cast<size_t>(d) * dstW + l);
                for (int c = 0; c < 4; ++c) dst[di * 4 + c] += src[si * 4 + c] * weight;
            }
        }
    }
    return dst;
}

} // namespace

float RunWidth(const OpenFont& font, const std::string& utf8) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font.font, utf8.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * font.scale;
}

RunBitmap RenderRun(const OpenFont& font, const std::string& utf8, Color color) {
    RunBitmap run;
    run.advance = RunWidth(font, utf8);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font.font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return run;  // nothing with ink (only spaces or joiners)
    SDL_Surface* surface = rendered;
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!surface) return run;
    }
    SDL_LockSurface(surface);
    // SDL_ttf makes the surface taller when marks reach above the font's ascent, and the
    // baseline moves down by as much.
    int extra = surface->h - font.fontHeight;
    float ascent = static_cast<float>(font.fontAscent + (extra > 0 && RowHasInk(*surface, 0) ? extra : 0));

    int w = surface->w, h = surface->h;
    std::vector<float> pixels(static_cast<size_t>(w) * h * 4);
    float tint[3] = {font.emoji ? 1.0f : color.r, font.emoji ? 1.0f : color.g, font.emoji ? 1.0f : color.b};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = PixelAt(*surface, x, y);
            float a = static_cast<float>(p >> 24) * color.a;
            float* out = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                float channel = static_cast<float>((p >> (16 - 8 * c)) & 0xFF) / 255.0f;
                out[c] = channel * tint[c] * a;
            }
            out[3] = a;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);

    if (font.scale != 1.0f) {
        int dstW = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * font.scale)));
        int dstH = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * font.scale)));
        pixels = ResizeAxis(ResizeAxis(pixels, w, h, dstW, true), dstW, h, dstH, false);
        w = dstW, h = dstH;
        ascent *= font.scale;
    }
    run.width = w;
    run.height = h;
    run.ascent = ascent;
    run.premultiplied.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), run.premultiplied.begin(), ToByte);
    return run;
}

void BlendOver(std::vector<uint8_t>& image, int width, int height, const RunBitmap& run, int x, int y) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + run.width), y1 = std::min(height, y + run.height);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const uint8_t* src = &run.premultiplied[(static_cast<size_t>(py - y) * run.width + (px - x)) * 4];
            if (src[3] == 0) continue;
            uint8_t* dst = &image[(static_cast<size_t>(py) * width + px) * 4];
            int keep = 255 - src[3];
            for (int c = 0; c < 4; ++c) dst[c] = static_cast<uint8_t>(std::min(255, src[c] + (dst[c] * keep + 127) / 255));
        }
    }
}

void Unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        int a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>(std::min(255, (rgba[i + c] * 255 + a / 2) / a));
    }
}

} // namespace tq
