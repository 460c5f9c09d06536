#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_block.h"
#include "platform/text/text_style.h"

namespace tq {

// Lays out and rasterises text: Thai shaped by HarfBuzz through SDL_ttf, font runs for
// Thai, Latin and colour emoji, lines broken at Thai word boundaries. Works without a
// window. One thread only.
class TextEngine {
public:
    struct Options {
        size_t cacheEntries = 512;
        size_t cacheBytes = size_t{64} << 20;               // pixels of the cached pictures
        std::vector<std::filesystem::path> fontDirectories; // empty: the system font folders
        bool thaiScript = true; // off only to show what shaping without the Thai script does
    };

    TextEngine();
    explicit TextEngine(Options options);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The engine the UI uses.
    static TextEngine& Shared();

    // `utf8` laid out in `style`, lines broken to fit `maxWidth` when the style wraps and
    // each aligned horizontally within it (0, negative or infinite: no limit). Cached by
    // (text, style, width): the same label asks again for free.
    std::shared_ptr<const TextBlock> Layout(std::string_view utf8, const TextStyle& style, float maxWidth);
    // The cached block for exactly this request, or null; never lays anything out.
    std::shared_ptr<const TextBlock> Cached(std::string_view utf8, const TextStyle& style, float maxWidth) const;
    // Width of the text on one line (the widest, when it has line feeds), trailing spaces
    // included: where a caret after it goes. Not cached.
    float MeasureWidth(std::string_view utf8, const TextStyle& style);
    std::vector<ClusterEnd> MeasureClusterEnds(std::string_view utf8, const TextStyle& style);

    // How many layouts were actually shaped and rasterised (cache misses).
    size_t ShapeCount() const;
    size_t CachedCount() const;

    // Where problems (a missing font) go, one line each; without a sink they go to stderr.
    void SetLogSink(std::function<void(const std::string&)> sink);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace tq
