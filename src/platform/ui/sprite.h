#pragma once

#include <memory>

#include "platform/core/asset.h"
#include "platform/core/vector_math.h"
#include "platform/render/draw_list.h"

namespace tq {

// A picture drawn by UI images, decoded when a scene first names it (see PictureCache). A missing
// or broken file is drawn as a magenta-and-black checkerboard, and reported once.
class Sprite : public Asset {
public:
    std::string Load(const std::filesystem::path& file) override;

    // Never null: the picture, or the placeholder.
    const std::shared_ptr<const ImageData>& Image() const;
    // Width over height of the picture.
    float Aspect() const;

    // The checkerboard drawn for a picture that could not be read.
    static const std::shared_ptr<const ImageData>& Placeholder();

private:
    std::shared_ptr<const ImageData> image;
};

// Decodes a picture file (PNG and the other formats SDL_image reads) into straight-alpha
// RGBA; null and an explanation when it cannot.
std::shared_ptr<ImageData> DecodeImageFile(const std::filesystem::path& file, std::string& error);

} // namespace tq
