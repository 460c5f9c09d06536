/*
 * Holds one libthai breaker for the life of the object and turns the positions it reports into
 * clean word starts.
 */
#include "platform/text/thai_word_breaker.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

namespace tq {

ThaiWordBreaker::ThaiWordBreaker() : breaker(th_brk_new(nullptr)) {}

ThaiWordBreaker::~ThaiWordBreaker() {
    if (breaker) th_brk_delete(breaker);
}

std::vector<size_t> ThaiWordBreaker::WordStarts(std::u32string_view thai) {
    std::vector<size_t> starts;
    if (!breaker || thai.size() < 2) return starts;
    std::vector<thwchar_t> wide(thai.begin(), thai.end());
    // libthai reads up to a terminating zero, which a string_view does not promise.
    wide.push_back(0);
    std::vector<int> positions(thai.size());
    int found = th_brk_wc_find_breaks(breaker, wide.data(), positions.data(), positions.size());
    for (int i = 0; i < found; ++i) {
        auto p = static_cast<size_t>(positions[i]);
        // Keeps the promise of ascending inner positions, whatever order or repeats come back.
        if (p > 0 && p < thai.size() && (starts.empty() || p > starts.back())) starts.push_back(p);
    }
    return starts;
}

} // namespace tq
