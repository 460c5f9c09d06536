#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tq {

class ThaiWordBreaker;

struct LineBreak {
    size_t pos = 0;         // a line may end before this byte offset
    bool mandatory = false; // after a line feed
};

// Where lines may end in `text`, ascending: after spaces (a run of spaces stays on the
// line before), after a line feed (mandatory), at Thai word boundaries, around runs of
// emoji and between ideographs, after a hyphen inside a word and after a zero-width
// space; never inside a run of emoji or pictographic symbols, never before
// closing punctuation, after opening punctuation, or where a grapheme cluster would be
// split (so no line starts with a combining mark). A trailing line feed gives a mandatory
// break at the end of the text.
std::vector<LineBreak> FindLineBreaks(std::string_view text, ThaiWordBreaker& thai);

} // namespace tq
