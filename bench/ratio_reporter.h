#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tq::bench {

// A measured benchmark and the bare baseline it is judged against.
struct RatioPair {
    std::string measured;
    std::string baseline;
    double limit;  // the ratio must stay at or under this; 0 reports it only
};

// Runs every registered benchmark, prints the usual table, then one line per pair with
// the ratio of median times. Returns non-zero when a ratio is over its limit.
int RunWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs);

} // namespace tq::bench
