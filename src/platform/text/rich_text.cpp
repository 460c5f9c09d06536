/*
 * Turns a string with simple markup into plain text plus spans that record the look of each
 * stretch and where it came from. The parser copies text up to each '<', offers what follows to
 * the tag state, and either changes the current look or keeps the '<' as ordinary text. The look
 * is always worked out afresh from the base attributes and the tags still open, so closing a tag
 * brings back what was there before. The source offsets in the spans later let positions in the
 * drawn text be mapped back to the original string.
 */
#include "platform/text/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace tq {
namespace {

constexpr size_t kLongestTag = 64;
constexpr float kLargestSize = 512;

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};

constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00FFFF},      {"black", 0x000000},   {"blue", 0x0000FF},    {"brown", 0xA52A2A},  {"cyan", 0x00FFFF},
    {"darkblue", 0x0000A0},  {"fuchsia", 0xFF00FF}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},    {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xFFA500},  {"purple", 0x800080},  {"red", 0xFF0000},    {"silver", 0xC0C0C0},
    {"teal", 0x008080},      {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which the bytes of UTF-8
    // text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view value) {
    // The size check keeps a lone quote from counting as both its own opening and closing mark.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<Color> ParseColor(std::string_view value) {
    std::string v = Lower(Unquote(value));
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        uint32_t bits = 0;
        auto [end, error] = std::from_chars(v.data() + 1, v.data() + v.size(), bits, 16);
        // from_chars stops at the first character it can't use, so the end must be checked too:
        // "#12345G" would otherwise pass as 0x12345.
        if (error != std::errc() || end != v.data() + v.size()) return std::nullopt;
        // Six digits get a full alpha byte, so both forms share one layout: "#FF8000" becomes
        // 0xFF8000FF, giving red 1, green about 0.5, blue 0 and alpha 1.
        if (v.size() == 7) bits = (bits << 8) | 0xFF;
        auto channel = [&](int shift) { return static_cast<float>((bits >> shift) & 0xFF) / 255.0f; };
        return Color{channel(24), channel(16), channel(8), channel(0)};
    }
    for (const auto& named : kNamedColors) {
        if (named.name != v) continue;
        auto channel = [&](int shift) { return static_cast<float>((named.rgb >> shift) & 0xFF) / 255.0f; };
        return Color{channel(16), channel(8), channel(0), 1};
    }
    return std::nullopt;
}

std::optional<float> ParseSize(std::string_view value) {
    value = Unquote(value);
    float size = 0;
    // from_chars also accepts "inf" and "nan", hence the finite test below. The end test turns
    // away values with a unit, such as "32px".
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(size) || size <= 0 ||
        size > kLargestSize)
        return std::nullopt;
    return size;
}

// Open tags of each kind, innermost last; the look of the text is read from them.
struct TagState {
    // Bold and italic are counted, so in "<b><b>x</b>y</b>" the y is still bold. Colours and sizes
    // need their values back on closing and are kept as stacks.
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;

    TextAttributes Apply(TextAttributes base) const {
        // Tags can only add bold or italic; a base that is already bold stays so whatever is
        // closed.
        base.bold = base.bold || bold > 0;
        base.italic = base.italic || italic > 0;
        if (!colors.empty()) base.color = colors.back();
        if (!sizes.empty()) base.size = sizes.back();
        return base;
    }

    // Applies the tag written between '<' and '>'; false when it is not a tag we know.
    bool Take(std::string_view tag) {
        // A tag that is refused leaves the state untouched, so the parser can safely treat it as
        // text. Names are matched without case but not trimmed, so "< b>" is refused.
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.remove_prefix(1);
        size_t equals = tag.find('=');
        std::string name = Lower(tag.substr(0, equals));
        std::string_view value = equals == std::string_view::npos ? std::string_view{} : tag.substr(equals + 1);
        bool hasValue = equals != std::string_view::npos;
        if (closing) return !hasValue && Close(name);
        if (hasValue) return Open(name, value);
        if (name == "b") {
            ++bold;
            return true;
        }
        if (name == "i") {
            ++italic;
            return true;
        }
        return false;
    }

    // Each kind closes on its own, without regard to nesting across kinds, so "<b><i>x</b>y</i>"
    // leaves y italic only.
    bool Close(const std::string& name) {
        if (name == "b" && bold > 0) {
            --bold;
        } else if (name == "i" && italic > 0) {
            --italic;
        } else if (name == "color" && !colors.empty()) {
            colors.pop_back();
        } else if (name == "size" && !sizes.empty()) {
            sizes.pop_back();
        } else {
            return false;
        }
        return true;
    }

    bool Open(const std::string& name, std::string_view value) {
        if (name == "color") {
            auto color = ParseColor(value);
            if (color) colors.push_back(*color);
            return color.has_value();
        }
        if (name == "size") {
            auto size = ParseSize(value);
            if (size) sizes.push_back(*size);
            return size.has_value();
        }
        return false;
    }
};

} // namespace

// Differs from SourceOfEnd only where spans meet. For "a<b>b</b>" the text is "ab", and offset 1
// maps to 4 here, past the tag, but to 1 there, right after the a. An offset at or beyond the end
// of the text gives the end of the last span, 5 in this example.
size_t StyledText::SourceOfStart(size_t offset) const {
    for (const auto& span : spans)
        if (offset >= span.begin && offset < span.end) return span.source + (offset - span.begin);
    return spans.empty() ? offset : spans.back().source + (spans.back().end - spans.back().begin);
}

size_t StyledText::SourceOfEnd(size_t offset) const {
    for (const auto& span : spans)
        if (offset > span.begin && offset <= span.end) return span.source + (offset - span.begin);
    // Offset 0 has no character before it, so it maps to where the first span starts.
    return spans.empty() ? offset : spans.front().source;
}

StyledText ParseRichText(std::string_view source, const TextAttributes& base, bool richText) {
    StyledText out;
    if (!richText) {
        out.text.assign(source);
        out.spans.push_back({0, source.size(), 0, base});
        return out;
    }
    TagState tags;
    TextAttributes current = base;
    auto append = [&](std::string_view piece, size_t sourceOffset) {
        if (piece.empty()) return;
        auto& spans = out.spans;
        // A span grows only if the look is the same and the source continues without a gap. In
        // "a<b></b>b" both letters look alike but need two spans, or the second would map back
        // into the tags.
        bool extends = !spans.empty() && spans.back().attributes == current &&
                       spans.back().source + (spans.back().end - spans.back().begin) == sourceOffset;
        if (extends) {
            spans.back().end += piece.size();
        } else {
            spans.push_back({out.text.size(), out.text.size() + piece.size(), sourceOffset, current});
        }
        out.text.append(piece);
    };
    size_t pos = 0;
    while (pos < source.size()) {
        size_t open = source.find('<', pos);
        if (open == std::string_view::npos) open = source.size();
        append(source.substr(pos, open - pos), pos);
        if (open == source.size()) break;
        // Stopping at another '<' too lets "<<b>" keep the first '<' as text and still read the
        // tag after it.
        size_t close = source.find_first_of("<>", open + 1);
        // Take comes last because it changes the tag state; it must not run on something the other
        // tests rule out.
        bool isTag = close != std::string_view::npos && source[close] == '>' && close - open <= kLongestTag &&
                     tags.Take(source.substr(open + 1, close - open - 1));
        if (isTag) {
            current = tags.Apply(base);
            pos = close + 1;
        } else {
            append(source.substr(open, 1), open);
            // Moves on by one character only, so the rest of a refused tag is scanned again as
            // normal text.
            pos = open + 1;
        }
    }
    // Text that is empty or made of tags alone still gets one empty span, placed at the end of the
    // source.
    if (out.spans.empty()) out.spans.push_back({0, 0, source.size(), base});
    return out;
}

} // namespace tq
