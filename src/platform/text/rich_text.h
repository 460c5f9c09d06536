#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/vector_math.h"

namespace tq {

// What one stretch of text looks like.
struct TextAttributes {
    bool bold = false;
    bool italic = false;
    Color color{0, 0, 0, 1};
    float size = 32;
    bool operator==(const TextAttributes&) const = default;
};

// Text with its tags taken out: `text` is what is drawn, each span a stretch of it with
// one look. Spans cover `text` in order; `source` maps back to the original string.
struct StyledText {
    struct Span {
        size_t begin = 0, end = 0; // in `text`
        size_t source = 0;         // where `begin` was in the original string
        TextAttributes attributes;
    };
    std::string text;
    std::vector<Span> spans;

    // Offset in the original string of the character at `offset` in `text`.
    size_t SourceOfStart(size_t offset) const;
    // Offset in the original string just after the character before `offset`.
    size_t SourceOfEnd(size_t offset) const;
};

// Reads <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> and <size=N> with their
// closing tags. A tag that is not one of these, has a bad value or closes nothing stays in
// the text as written. Without `richText` the whole string is one span.
StyledText ParseRichText(std::string_view source, const TextAttributes& base, bool richText);

} // namespace tq
