/*
 * Loads pictures in up to two stages. Load checks a PNG's structure and takes its size from the
 * header, leaving the sprite deferred; a file that fails this check goes to the shared cache at
 * once. The first Image call on a deferred sprite decodes it and clears the flag, so const calls
 * can change the sprite's state. Whatever cannot be decoded ends at the one shared checkerboard.
 */
#include "platform/ui/sprite.h"

#include <SDL_image.h>
#include <zlib.h>

#include <cstring>

#include "platform/ui/picture_cache.h"

namespace tq {

std::shared_ptr<ImageData> DecodeImageFile(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion makes a separate surface, so the source is freed here whether or not it
    // succeeded.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    auto image = std::make_shared<ImageData>();
    image->width = rgba->w;
    image->height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    image->rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because a surface's pitch can exceed width times four, while
    // the result is packed without gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image->rgba.data() + rowBytes * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(rgba->pitch) * y, rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

const std::shared_ptr<const ImageData>& Sprite::Placeholder() {
    static const std::shared_ptr<const ImageData> checks = [] {
        auto image = std::make_shared<ImageData>();
        image->width = image->height = 16;
        image->placeholder = true;
        image->rgba.resize(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Squares of four pixels: at (0, 0) the sum is 0, even, so magenta; at (4, 0) it
                // is 1, so black; at (4, 4) it is 2, magenta again.
                bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
                uint8_t* p = image->rgba.data() + (y * 16 + x) * 4;
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        return std::shared_ptr<const ImageData>(std::move(image));
    }();
    return checks;
}

bool ReadWholePngSize(const std::filesystem::path& file, int& width, int& height) {
    std::optional<std::string> text = ReadAssetText(file);
    if (!text) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text->data());
    const size_t size = text->size();
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return false;
    auto word = [&](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
               uint32_t{bytes[at + 3]};
    };
    bool header = false, data = false;
    // A chunk takes 12 bytes besides its data: length, type and checksum. The length check below
    // keeps at from passing size, so this unsigned subtraction cannot wrap.
    for (size_t at = 8; size - at >= 12;) {
        const uint32_t length = word(at);
        if (length > size - at - 12) return false;
        const uint8_t* type = bytes + at + 4;
        // The checksum covers the four type bytes and the data, but not the length field. The
        // inner call yields the starting value.
        const uLong sum = crc32(crc32(0L, Z_NULL, 0), type, length + 4);
        if (sum != word(at + 8 + length)) return false;
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        if (isHeader != !header) return false; // the header comes first, and once
        if (isHeader) {
            // Width and height are the first two words of the header's data. A header of any other
            // length gets zeros and is refused below.
            const uint32_t w = length == 13 ? word(at + 8) : 0;
            const uint32_t h = length == 13 ? word(at + 12) : 0;
            // Larger than any texture: leave it to the decoder to say what is wrong.
            if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            header = true;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) data = true;
        // The walk stops at the end chunk, so bytes after it are not looked at.
        if (std::memcmp(type, "IEND", 4) == 0) return data;
        // A 13-byte header chunk at offset 8 moves on to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return false;
}

std::string Sprite::Load(const std::filesystem::path& spriteFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(spriteFile, ec)) {
        usableDespiteError = true;
        return "no such picture '" + path + "' (drawn as a placeholder)";
    }
    // A failed check may already have written width and height; they are read only while deferred
    // is set.
    if (ReadWholePngSize(spriteFile, width, height)) {
        deferred = true;
        return {};
    }
    std::string why;
    image = PictureCache::Shared().Find(spriteFile, why);
    // With image left null, Image falls back to the placeholder.
    if (!image) {
        usableDespiteError = true;
        return "picture '" + path + "' could not be read: " + why + " (drawn as a placeholder)";
    }
    return {};
}

const std::shared_ptr<const ImageData>& Sprite::Image() const {
    if (deferred) {
        // A file that was whole when the scene loaded; should it fail now, the
        // placeholder shows, as for any broken picture.
        deferred = false;
        std::string why;
        image = PictureCache::Shared().Find(file, why);
    }
    return image ? image : Placeholder();
}

// Once nothing is deferred the size comes from the picture itself, so a sprite without one reports
// the placeholder's 16 by 16.
int Sprite::Width() const { return deferred ? width : Image()->width; }

int Sprite::Height() const { return deferred ? height : Image()->height; }

float Sprite::Aspect() const {
    const int h = Height();
    return h > 0 ? static_cast<float>(Width()) / static_cast<float>(h) : 1.0f;
}

} // namespace tq
