/*
 * Moves pictures between files and tightly packed RGBA8 memory by way of temporary SDL surfaces.
 * Both functions return an empty string on success and an error text otherwise.
 */
#include "platform/backends/sdl/sdl_image_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace tq {

std::string LoadImageFile(const std::filesystem::path& file, ImageData& out) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return IMG_GetError();
    // RGBA32 names the byte order R, G, B, A on either endianness. Conversion makes a new surface,
    // so the loaded one can go even if this fails; out is still untouched then.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return SDL_GetError();
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because a surface's pitch may exceed width * 4, while out has no
    // gaps between rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return {};
}

std::string SavePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // The surface reads straight from rgba, so the size must match exactly: 2 by 3 pixels need 24
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return "no picture to write";
    // The surface borrows the pixels without copying or freeing them; the const_cast is there
    // because SDL takes a non-const pointer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return SDL_GetError();
    int result = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    return result == 0 ? std::string() : std::string(IMG_GetError());
}

} // namespace tq
