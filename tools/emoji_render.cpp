// Renders colour emoji pictures from the Noto Color Emoji font to PNG.
//
//   tq_emoji_render FONT.ttf LIST.txt OUTDIR
//
// Each line of the list: NAME U+XXXX [U+XXXX ...] [SIZE]; '#' starts a comment. The
// picture is written to OUTDIR/NAME.png, SIZE x SIZE pixels (default 128), the glyph
// trimmed to its visible part and centred.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "common/rgba_image.h"
#include "platform/text/utf8.h"

namespace {

// One picture to draw. The line number is kept so that problems found later, while rendering, can
// still point into the list file.
struct Entry {
    std::string name;
    std::vector<uint32_t> codePoints;
    int size = 128;
    int line = 0;
};

// The name becomes the output file's name, so slashes, dots, spaces and capitals are refused, and
// so is an empty name.
bool IsName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Reads the list; every problem becomes one line in `errors`.
std::vector<Entry> ReadList(const std::string& file, std::vector<std::string>& errors) {
    std::vector<Entry> entries;
    std::ifstream in(file);
    if (!in) {
        errors.push_back(file + ": cannot read");
        return entries;
    }
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        // A comment may follow an entry on the same line. Lines left without a word are skipped
        // silently below but still count in lineNo.
        if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        Entry entry;
        entry.line = lineNo;
        if (!(words >> entry.name)) continue;
        std::string where = file + ":" + std::to_string(lineNo) + ": ";
        if (!IsName(entry.name)) {
            errors.push_back(where + "picture name '" + entry.name + "' may hold only a-z, 0-9 and _");
            continue;
        }
        std::string word;
        bool ok = true;
        while (words >> word) {
            // Searching backwards from position 0 can only match at the start, so this asks
            // whether the word begins with "U+".
            if (word.rfind("U+", 0) == 0) {
                char* end = nullptr;
                unsigned long cp = std::strtoul(word.c_str() + 2, &end, 16);
                // A bare "U+" parses no digits yet leaves end at the terminator, so the length is
                // tested too. 0x10FFFF is the highest Unicode code point.
                if (*end != '\0' || word.size() == 2 || cp > 0x10FFFF) {
                    errors.push_back(where + "'" + word + "' is not a code point");
                    ok = false;
                }
                // A bad value is stored as well, but ok is already false and the whole entry is
                // dropped. Reading on lets one run report every bad word of the line.
                entry.codePoints.push_back(static_cast<uint32_t>(cp));
            } else {
                char* end = nullptr;
                long size = std::strtol(word.c_str(), &end, 10);
                if (*end != '\0' || size < 16 || size > 1024) {
                    errors.push_back(where + "'" + word + "' is neither U+XXXX nor a size from 16 to 1024");
                    ok = false;
                }
                // If a line gives several sizes, the last one counts.
                entry.size = static_cast<int>(size);
            }
        }
        if (ok && entry.codePoints.empty()) {
            errors.push_back(where + "'" + entry.name + "' lists no code point");
            ok = false;
        }
        if (ok) entries.push_back(entry);
    }
    return entries;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tq_emoji_render FONT.ttf LIST.txt OUTDIR\n");
        return 2;
    }
    std::string fontFile = argv[1], listFile = argv[2], outDir = argv[3];
    std::vector<std::string> errors;
    std::vector<Entry> entries = ReadList(listFile, errors);

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "emoji_render: %s\n", TTF_GetError());
        return 1;
    }
    // The colour font holds one bitmap strike (109 px); asking for it picks that strike.
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 109);
    if (!font) {
        std::fprintf(stderr, "emoji_render: %s: %s\n", fontFile.c_str(), TTF_GetError());
        TTF_Quit();
        return 1;
    }
    for (const Entry& entry : entries) {
        std::string where = listFile + ":" + std::to_string(entry.line) + ": ";
        // ReadList drops entries without code points, so the first one exists. Only that one is
        // looked up; the rest of a sequence is not checked here.
        if (!TTF_GlyphIsProvided32(font, entry.codePoints[0])) {
            errors.push_back(where + "the font has no picture for '" + entry.name + "'");
            continue;
        }
        std::string text;
        // The code points form one string, so a sequence is rendered together and not as separate
        // pictures.
        for (uint32_t cp : entry.codePoints) tq::AppendUtf8(text, cp);
        // Blended is the only mode that keeps the colour bitmaps.
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        // RGBA32 means the bytes R, G, B, A in memory on either byte order, which is the layout
        // RgbaImage uses. A failed render and a failed conversion both end as a null surface.
        SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (!surface) {
            errors.push_back(where + "cannot render '" + entry.name + "': " + TTF_GetError());
            continue;
        }
        tq::tools::RgbaImage glyph(surface->w, surface->h);
        SDL_LockSurface(surface);
        // Rows are copied singly because the surface's pitch may be larger than width * 4.
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(glyph.Pixel(0, y), static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(surface->w) * 4);
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);

        // Pixels with alpha 8 or less do not count as visible, so a faint haze cannot widen the
        // box and make the glyph come out smaller.
        tq::tools::PixelBox box = tq::tools::OpaqueBox(glyph, 8);
        if (box.width == 0) {
            errors.push_back(where + "'" + entry.name + "' rendered empty");
            continue;
        }
        // The margin grows with the size by whole-number division: 4 pixels at 128, 1 at 32 and
        // none at 16.
        tq::tools::RgbaImage picture = tq::tools::FitInto(glyph, box, entry.size, entry.size, entry.size / 32);
        // Done after scaling, because FitInto returns its fully transparent pixels as black.
        tq::tools::BleedEdges(picture);
        std::string written = tq::tools::WritePng(outDir + "/" + entry.name + ".png", picture);
        if (!written.empty()) errors.push_back(written);
    }
    TTF_CloseFont(font);
    TTF_Quit();
    for (const std::string& e : errors) std::fprintf(stderr, "emoji_render: %s\n", e.c_str());
    // A bad entry does not stop the others from being written, but any recorded problem makes the
    // run fail.
    return errors.empty() ? 0 : 1;
}
