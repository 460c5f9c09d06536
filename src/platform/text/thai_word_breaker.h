#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct _ThBrk;

namespace tq {

// Thai has no spaces between words; libthai's dictionary finds the word boundaries.
class ThaiWordBreaker {
public:
    ThaiWordBreaker();
    ~ThaiWordBreaker();
    ThaiWordBreaker(const ThaiWordBreaker&) = delete;
    ThaiWordBreaker& operator=(const ThaiWordBreaker&) = delete;

    // False when libthai's dictionary could not be loaded (no word breaks then).
    bool Ready() const { return breaker != nullptr; }

    // Indices into `thai` (a run of Thai code points) before which a word starts,
    // ascending, never 0 or the end.
    std::vector<size_t> WordStarts(std::u32string_view thai);

private:
    _ThBrk* breaker = nullptr;
};

} // namespace tq
