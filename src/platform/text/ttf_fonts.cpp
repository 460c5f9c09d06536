#include "platform/text/ttf_fonts.h"

namespace tq {

TtfFonts::TtfFonts(bool setThaiScript, std::function<void(const std::string&)> sink)
    : thaiScript(setThaiScript), log(std::move(sink)) {
    ready = TTF_Init() == 0;
    if (!ready && log) log(std::string("SDL_ttf could not start: ") + TTF_GetError() + "; text is not drawn");
}

TtfFonts::~TtfFonts() {
    for (auto& entry : fonts) TTF_CloseFont(entry.open.font);
    if (ready) TTF_Quit();
}

const OpenFont* TtfFonts::Get(const FontFace& face, int pixelSize) {
    if (!ready || face.file.empty()) return nullptr;
    int style = (face.synthesizeBold ? TTF_STYLE_BOLD : 0) | (face.synthesizeItalic ? TTF_STYLE_ITALIC : 0);
    // Kept by the size asked for: an emoji face opens at its one strike whatever the
    // size, but its scale belongs to the size asked.
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        if (it->file != face.file || it->size != pixelSize || it->style != style) continue;
        fonts.splice(fonts.begin(), fonts, it);
        return &fonts.front().open;
    }
    TTF_Font* font = TTF_OpenFont(face.file.c_str(), face.emoji ? kEmojiStrike : pixelSize);
    if (!font) {
        if (reported.insert(face.file).second && log)
            log("Font file " + face.file + " could not be opened: " + TTF_GetError());
        return nullptr;
    }
    // Without a script HarfBuzz shapes with none, and fonts whose mark placement is
    // written for Thai (Noto Sans Thai, SARA AM in Loma) put tone marks on the vowels.
    if (thaiScript && TTF_SetFontScriptName(font, "Thai") != 0 && reported.insert("script").second && log)
        log(std::string("SDL_ttf cannot shape Thai (no HarfBuzz): ") + TTF_GetError());
    TTF_SetFontStyle(font, style);

    OpenFont open;
    open.font = font;
    open.emoji = face.emoji;
    open.scale = face.emoji ? static_cast<float>(pixelSize) / kEmojiStrike : 1.0f;
    open.fontHeight = TTF_FontHeight(font);
    open.fontAscent = TTF_FontAscent(font);
    open.ascent = static_cast<float>(open.fontAscent) * open.scale;
    open.descent = static_cast<float>(open.fontHeight - open.fontAscent) * open.scale;
    fonts.push_front({face.file, pixelSize, style, open});
    return &fonts.front().open;
}

void TtfFonts::Trim(size_t keep) {
    while (fonts.size() > keep) {
        TTF_CloseFont(fonts.back().open.font);
        fonts.pop_back();
    }
}

} // namespace tq
