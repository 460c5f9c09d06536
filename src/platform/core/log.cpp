/*
 * Keeps written lines in memory and searches them by substring.
 */
#include "platform/core/log.h"

namespace tq {

void Log::Write(std::string line) {
    // Must precede the move, which gives the text away.
    if (echo) echo(line);
    lines.push_back(std::move(line));
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences.
int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace tq
