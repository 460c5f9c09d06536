#pragma once

#include <memory>

#include "platform/core/asset.h"
#include "platform/core/vector_math.h"
#include "platform/render/draw_list.h"

namespace tq {

// A picture drawn by UI images. Loading a scene checks a PNG file whole (its chunks and
// their checksums) and reads its size; the pixels are decoded when the picture is first
// drawn, through the process's PictureCache, so a run that never draws (headless play,
// tests) decodes nothing. Other formats are decoded at once. A missing or broken file is
// drawn as a magenta-and-black checkerboard, and reported once.
class Sprite : public Asset {
public:
    std::string Load(const std::filesystem::path& file) override;

    // Never null: the picture, or the placeholder.
    const std::shared_ptr<const ImageData>& Image() const;
    // The picture's size in pixels, known without decoding it.
    int Width() const;
    int Height() const;
    // Width over height of the picture.
    float Aspect() const;

    // The checkerboard drawn for a picture that could not be read.
    static const std::shared_ptr<const ImageData>& Placeholder();

private:
    mutable std::shared_ptr<const ImageData> image;
    mutable bool deferred = false; // checked, not decoded yet
    int width = 0;
    int height = 0;
};

// The size a PNG file declares when the file is whole: the signature, a sane header
// first, every chunk inside the file with its checksum right, image data, and the end
// chunk. False for anything else (other formats included).
bool ReadWholePngSize(const std::filesystem::path& file, int& width, int& height);

// Decodes a picture file (PNG and the other formats SDL_image reads) into straight-alpha
// RGBA; null and an explanation when it cannot.
std::shared_ptr<ImageData> DecodeImageFile(const std::filesystem::path& file, std::string& error);

} // namespace tq
