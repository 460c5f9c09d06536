#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tq::bench {

// A measured benchmark and the baseline it is judged against, named with their
// arguments ("BM_Destroy/10000"). Each time is divided by its item count first, so
// costs per item compare; with counts of 1 the ratio of totals is a growth factor.
struct RatioPair {
    std::string measured;
    std::string baseline;
    double limit; // the ratio must stay at or under this; 0 reports it only
    double measuredItems = 1;
    double baselineItems = 1;
};

// Runs every registered benchmark, prints the usual table, then one line per pair with
// the ratio of median times. Returns non-zero when a ratio is over its limit.
int RunWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs);

} // namespace tq::bench
