#include "platform/ui/sprite.h"

#include <SDL_image.h>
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

std::string Sprite::Load(const std::filesystem::path& spriteFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(spriteFile, ec)) {
        usableDespiteError = true;
        return "no such picture '" + path + "' (drawn as a placeholder)";
    }
    std::string why;
    image = PictureCache::Shared().Find(spriteFile, why);
    if (!image) {
        usableDespiteError = true;
        return "picture '" + path + "' could not be read: " + why + " (drawn as a placeholder)";
    }
    return {};
}

const std::shared_ptr<const ImageData>& Sprite::Image() const { return image ? image : Placeholder(); }

float Sprite::Aspect() const {
    const ImageData& data = *Image();
    return data.height > 0 ? static_cast<float>(data.width) / static_cast<float>(data.height) : 1.0f;
}

} // namespace tq
