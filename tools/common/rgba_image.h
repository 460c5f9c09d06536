#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tq::tools {

// Straight (not premultiplied) RGBA8, rows top to bottom: what the game's image
// loader expects from a PNG.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    uint8_t* Pixel(int x, int y) {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    const uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// Cairo's ARGB32: premultiplied, one native-endian 32-bit word per pixel, rows `stride`
// bytes apart.
RgbaImage FromPremultipliedArgb32(const uint8_t* data, int width, int height, int stride);
// The reverse, into a buffer of height * stride bytes.
void ToPremultipliedArgb32(const RgbaImage& image, uint8_t* data, int stride);

// Gives fully transparent pixels the colour of an opaque neighbour, a few pixels deep, so
// that filtering a scaled picture does not pull dark fringes in from transparent black.
void BleedEdges(RgbaImage& image, int passes = 4);

// Keeps the shape, paints it black.
void MakeSilhouette(RgbaImage& image);

// Smallest rectangle holding every pixel with alpha above `threshold`; width 0 when none.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};
PixelBox OpaqueBox(const RgbaImage& image, uint8_t threshold = 0);

// Resamples `source` (or its `box` part) to fit inside a width x height canvas, keeping its
// aspect, centred. Filtering happens on premultiplied pixels.
RgbaImage FitInto(const RgbaImage& source, PixelBox box, int width, int height, int margin);

// Writes an 8-bit RGBA PNG. Returns an empty string on success, else what went wrong.
std::string WritePng(const std::filesystem::path& file, const RgbaImage& image);

} // namespace tq::tools
