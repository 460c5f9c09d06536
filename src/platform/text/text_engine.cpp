/*
 * Puts a cache and a check of the input in front of the text layout. Style and width are first
 * brought into drawable range, and the checked values serve both as the cache key and as what gets
 * laid out. A miss in Layout trims the open fonts, lays out the text and stores the block; the two
 * measuring calls take the same road without the cache. Fonts, word breaker, cache and log sink
 * live in one Parts object that these calls share.
 */
#include "platform/text/text_engine.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "platform/text/font_library.h"
#include "platform/text/layout_cache.h"
#include "platform/text/text_layout.h"
#include "platform/text/thai_word_breaker.h"
#include "platform/text/ttf_fonts.h"

namespace tq {
namespace {

constexpr float kLargestTextSize = 512;
constexpr size_t kOpenFonts = 32;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// NaN, infinite or absurd values from content become something drawable, so that equal
// requests compare equal in the cache.
TextStyle Checked(const TextStyle& style) {
    TextStyle s = style;
    // Finite comes first because std::clamp hands NaN through: a size of NaN becomes 32, 0 becomes
    // 1 and 9999 becomes 512.
    s.size = std::clamp(Finite(s.size, 32), 1.0f, kLargestTextSize);
    s.lineSpacing = std::clamp(Finite(s.lineSpacing, 1), 0.0f, 10.0f);
    for (float* channel : {&s.color.r, &s.color.g, &s.color.b, &s.color.a})
        *channel = std::clamp(Finite(*channel, 0), 0.0f, 1.0f);
    auto align = static_cast<int32_t>(s.align);
    if (align < 0 || align > 8) s.align = TextAlign::UpperLeft;
    return s;
}

float CheckedWidth(float maxWidth) {
    // Zero, negative, NaN and infinite widths all become the same infinity, which equals itself
    // where NaN would not.
    return std::isfinite(maxWidth) && maxWidth > 0 ? maxWidth : std::numeric_limits<float>::infinity();
}

} // namespace

struct TextEngine::Parts {
    explicit Parts(const Options& options)
        : library(options.fontDirectories.empty() ? FontLibrary::DefaultDirectories() : options.fontDirectories,
                  [this](const std::string& line) { Log(line); }),
          fonts(options.thaiScript, [this](const std::string& line) { Log(line); }),
          cache(options.cacheEntries, options.cacheBytes) {
        if (!thai.Ready()) Log("libthai's word list could not be loaded; Thai lines break between letters");
    }

    void Log(const std::string& line) const {
        if (sink) {
            sink(line);
        } else {
            std::cerr << line << '\n';
        }
    }

    LayoutTools Tools() {
        return LayoutTools{library, fonts, thai, [this](const std::string& line) { Log(line); }};
    }

    // Declared before the members whose log callbacks read it, so Log already works while they are
    // constructed; at that point it is empty and lines go to stderr.
    std::function<void(const std::string&)> sink;
    FontLibrary library;
    TtfFonts fonts;
    ThaiWordBreaker thai;
    LayoutCache cache;
    size_t shaped = 0;
};

TextEngine::TextEngine() : TextEngine(Options{}) {}

TextEngine::TextEngine(Options options) : parts(std::make_unique<Parts>(options)) {}

TextEngine::~TextEngine() = default;

TextEngine& TextEngine::Shared() {
    static TextEngine engine;
    return engine;
}

std::shared_ptr<const TextBlock> TextEngine::Layout(std::string_view utf8, const TextStyle& style, float maxWidth) {
    TextStyle checked = Checked(style);
    float width = CheckedWidth(maxWidth);
    if (auto block = parts->cache.Get(utf8, checked, width)) return block;

    ++parts->shaped;
    // Trimming closes fonts that a layout's looks point to, so it runs before the layout starts;
    // one layout may leave more than 32 open until the next trim.
    parts->fonts.Trim(kOpenFonts);
    LayoutTools tools = parts->Tools();
    std::shared_ptr<const TextBlock> block = LayOutText(utf8, checked, width, tools);
    parts->cache.Put(utf8, checked, width, block);
    return block;
}

std::shared_ptr<const TextBlock> TextEngine::Cached(std::string_view utf8, const TextStyle& style,
                                                    float maxWidth) const {
    return parts->cache.Peek(utf8, Checked(style), CheckedWidth(maxWidth));
}

float TextEngine::MeasureWidth(std::string_view utf8, const TextStyle& style) {
    parts->fonts.Trim(kOpenFonts);
    LayoutTools tools = parts->Tools();
    return MeasureTextWidth(utf8, Checked(style), tools);
}

std::vector<ClusterEnd> TextEngine::MeasureClusterEnds(std::string_view utf8, const TextStyle& style) {
    parts->fonts.Trim(kOpenFonts);
    LayoutTools tools = parts->Tools();
    // The qualifier is needed: inside the class the member's name hides the free function.
    return tq::MeasureClusterEnds(utf8, Checked(style), tools);
}

size_t TextEngine::ShapeCount() const { return parts->shaped; }

size_t TextEngine::CachedCount() const { return parts->cache.Count(); }

void TextEngine::SetLogSink(std::function<void(const std::string&)> sink) { parts->sink = std::move(sink); }

} // namespace tq
