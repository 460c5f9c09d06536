/*
 * Draws a line of text with SDL_ttf and copies it into tightly packed RGBA image data for the
 * window tests. The library and the fonts start up on first use, and a failure to start, open the
 * font or draw the text gives null.
 */
#include "thai_label.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstring>
#include <map>

namespace tq::testing {

std::shared_ptr<ImageData> RenderThaiLabel(const std::string& utf8, int pointSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    static std::map<int, TTF_Font*> fonts;
    // A reference into the map, so the font opened below is stored for later calls of the same
    // size. After a failed open it stays null and the next call tries again.
    TTF_Font*& font = fonts[pointSize];
    if (!font) {
        font = TTF_OpenFont("/usr/share/fonts/truetype/tlwg/Loma.ttf", pointSize);
        if (!font) return nullptr;
        TTF_SetFontScriptName(font, "Thai");
    }
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!text) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(text);
    auto image = std::make_shared<ImageData>();
    image->width = rgba->w;
    image->height = rgba->h;
    image->rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    // Copied row by row because SDL may pad its rows: pitch can exceed width times 4, while the
    // image has no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image->rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace tq::testing
