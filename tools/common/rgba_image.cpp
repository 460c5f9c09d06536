/*
 * Converts pictures between straight RGBA and Cairo's premultiplied form, and trims, scales,
 * recolours and saves them. Straight RGBA is the form held between steps; FitInto goes over to
 * premultiplied pixels for its resampling and comes back through the two converters. That return
 * leaves fully transparent pixels black, so BleedEdges belongs after the conversion or scaling and
 * before WritePng.
 */
#include "common/rgba_image.h"

#include <algorithm>
#include <cstring>

#include <cairo.h>
#include <png.h>

namespace tq::tools {

RgbaImage FromPremultipliedArgb32(const uint8_t* data, int width, int height, int stride) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x) {
            uint32_t word;
            // Copying the bytes avoids reading a possibly unaligned pointer as a 32-bit word. The
            // shifts then work on the word's value, so byte order does not matter.
            std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
            uint32_t a = word >> 24;
            uint8_t* out = image.Pixel(x, y);
            out[3] = static_cast<uint8_t>(a);
            if (a == 0) continue; // stays transparent black
            // c * 255 / a, rounded; premultiplied input never exceeds a, but clamp anyway.
            for (int c = 0; c < 3; ++c) {
                // The shift is 16, 8 and 0 for red, green and blue. With alpha 128, a stored 64
                // becomes (64 * 255 + 64) / 128 = 128.
                uint32_t v = (word >> (16 - 8 * c)) & 0xffu;
                out[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
            }
        }
    }
    return image;
}

void ToPremultipliedArgb32(const RgbaImage& image, uint8_t* data, int stride) {
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* in = image.Pixel(x, y);
            uint32_t a = in[3];
            // Adding 127 rounds to the nearest value: colour 128 at alpha 128 gives 16511 / 255 =
            // 64. The result cannot exceed alpha, as premultiplied data requires.
            auto pre = [a](uint8_t c) { return (static_cast<uint32_t>(c) * a + 127) / 255; };
            uint32_t word = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
            std::memcpy(row + static_cast<size_t>(x) * 4, &word, 4);
        }
    }
}

void BleedEdges(RgbaImage& image, int passes) {
    // Marks the pixels whose colour can be used as a source. It is kept apart from alpha because
    // filled pixels stay fully transparent.
    std::vector<uint8_t> filled(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            filled[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
                image.Pixel(x, y)[3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // New marks go into a copy, so a pixel filled in this pass is not a source until the next
        // one. Each pass therefore grows the colour by one pixel, whatever the scan direction.
        std::vector<uint8_t> next = filled;
        bool changed = false;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                size_t at = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
                if (filled[at]) continue;
                int sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                        if (!filled[static_cast<size_t>(ny) * static_cast<size_t>(image.width) +
                                    static_cast<size_t>(nx)])
                            continue;
                        const uint8_t* n = image.Pixel(nx, ny);
                        for (int c = 0; c < 3; ++c) sum[c] += n[c];
                        ++count;
                    }
                }
                if (count == 0) continue;
                uint8_t* p = image.Pixel(x, y);
                // Only colour is written; alpha stays 0, so the picture looks the same unscaled.
                // Neighbours of 90, 100 and 110 average to 100.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(sum[c] / count);
                next[at] = 1;
                changed = true;
            }
        }
        filled.swap(next);
        // Nothing changes once no unfilled pixel touches a filled one, which is also the case at
        // once for a wholly opaque or wholly transparent picture.
        if (!changed) break;
    }
}

void MakeSilhouette(RgbaImage& image) {
    for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 0;
}

PixelBox OpaqueBox(const RgbaImage& image, uint8_t threshold) {
    // The limits start inside out so that the first matching pixel sets all four. A maxX still at
    // -1 means none matched.
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.Pixel(x, y)[3] <= threshold) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    // Both limits are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

RgbaImage FitInto(const RgbaImage& source, PixelBox box, int width, int height, int margin) {
    cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.width, source.height);
    // Cairo needs a flush before its pixels are touched directly and a dirty mark after they are
    // changed.
    cairo_surface_flush(from);
    ToPremultipliedArgb32(source, cairo_image_surface_get_data(from), cairo_image_surface_get_stride(from));
    cairo_surface_mark_dirty(from);

    cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (box.width > 0 && box.height > 0) {
        // The tighter direction decides. A 60 x 30 box on a 128 x 128 canvas with margin 4 gets
        // min(2, 4) = 2, so it is drawn 120 x 60 at (4, 34).
        double scale = std::min((width - 2.0 * margin) / box.width, (height - 2.0 * margin) / box.height);
        // Margins that use up the canvas would give a zero or negative scale, which Cairo cannot
        // invert or would mirror.
        scale = std::max(scale, 1e-3);
        cairo_t* cr = cairo_create(to);
        cairo_translate(cr, (width - box.width * scale) / 2, (height - box.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        // Moves the box's corner to the origin; the rectangle below then keeps anything outside
        // the box from being painted. An empty box skips all this and yields a transparent canvas.
        cairo_set_source_surface(cr, from, -box.x, -box.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_rectangle(cr, 0, 0, box.width, box.height);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(to);
    RgbaImage result =
        FromPremultipliedArgb32(cairo_image_surface_get_data(to), width, height, cairo_image_surface_get_stride(to));
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    return result;
}

std::string WritePng(const std::filesystem::path& file, const RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The stride of 0 tells libpng that rows are packed without padding, as RgbaImage stores them.
    // A folder that could not be created also surfaces here.
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.rgba.data(), 0, nullptr))
        return "cannot write " + file.string() + ": " + png.message;
    return {};
}

} // namespace tq::tools
