#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace tq {

// A Fenwick tree over the whole 32-bit score range, kept as rows (node, count) in the store.
// Counting the visible records that score higher than a given score reads at most 32 rows, so
// a ranking costs the same with ten thousand records as with ten million.
namespace score_tree {

// Nodes whose count grows by one when a record with this score is saved (at most 33).
std::vector<std::int64_t> NodesToAdd(std::int32_t score);

// Nodes whose counts sum to the number of records scoring higher than this score (at most 32).
std::vector<std::int64_t> NodesAbove(std::int32_t score);

// The change to each node when each score's count changes by its delta; ascending node order,
// which is also the order every writer takes the rows in, so writers never wait in a circle.
std::map<std::int64_t, std::int64_t> Changes(const std::map<std::int32_t, std::int64_t>& deltaPerScore);

} // namespace score_tree
} // namespace tq
