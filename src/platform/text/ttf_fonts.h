#pragma once

// SDL_ttf fonts opened per face and pixel size. Used only inside platform/text.

#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>

#include "platform/text/font_library.h"

namespace tq {

struct OpenFont {
    TTF_Font* font = nullptr;
    bool emoji = false;
    float scale = 1;    // pictures come at the emoji font's own size and are scaled to the text
    int fontHeight = 0; // unscaled, as SDL_ttf makes its surfaces
    int fontAscent = 0; // unscaled
    float ascent = 0;   // scaled, pixels above the baseline
    float descent = 0;  // scaled, pixels below the baseline (positive)
};

class TtfFonts {
public:
    // The emoji font's only bitmap strike.
    static constexpr int kEmojiStrike = 109;

    TtfFonts(bool thaiScript, std::function<void(const std::string&)> log);
    ~TtfFonts();
    TtfFonts(const TtfFonts&) = delete;
    TtfFonts& operator=(const TtfFonts&) = delete;

    bool Ready() const { return ready; }
    // The face at `pixelSize`, opened on first use; null (reported once) when the file
    // cannot be opened.
    const OpenFont* Get(const FontFace& face, int pixelSize);
    // Closes the fonts used longest ago until at most `keep` stay open.
    void Trim(size_t keep);

private:
    struct Entry {
        std::string file;
        int size = 0; // as asked
        int style = 0;
        OpenFont open;
    };

    bool ready = false;
    bool thaiScript;
    std::function<void(const std::string&)> log;
    std::list<Entry> fonts; // most recently used first
    std::set<std::string> reported;
};

} // namespace tq
