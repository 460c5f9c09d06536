/*
 * Computes which nodes of a Fenwick tree over all 32-bit scores an update or a count touches; the
 * sums are kept by the caller.
 */
#include "score_tree.h"

namespace tq::score_tree {
namespace {

constexpr std::uint64_t kSize = std::uint64_t{1} << 32;

// Higher scores get lower keys, so "scores above" becomes a prefix of the key range.
std::uint64_t Key(std::int32_t score) { return static_cast<std::uint64_t>(std::int64_t{2147483647} - score); }

std::uint64_t LowestBit(std::uint64_t i) { return i & (~i + 1); }

} // namespace

// Nodes count from 1, hence the + 1: at 0 LowestBit is 0 and the loop would never advance.
std::vector<std::int64_t> NodesToAdd(std::int32_t score) {
    std::vector<std::int64_t> nodes;
    for (std::uint64_t i = Key(score) + 1; i <= kSize; i += LowestBit(i)) nodes.push_back(static_cast<std::int64_t>(i));
    return nodes;
}

// Score 2147483644 has key 3 and gives nodes 3 and 2, which together cover the three higher
// scores.
std::vector<std::int64_t> NodesAbove(std::int32_t score) {
    std::vector<std::int64_t> nodes;
    for (std::uint64_t i = Key(score); i > 0; i -= LowestBit(i)) nodes.push_back(static_cast<std::int64_t>(i));
    return nodes;
}

std::map<std::int64_t, std::int64_t> Changes(const std::map<std::int32_t, std::int64_t>& deltaPerScore) {
    std::map<std::int64_t, std::int64_t> changes;
    for (const auto& [score, delta] : deltaPerScore) {
        for (const std::int64_t node : NodesToAdd(score)) changes[node] += delta;
    }
    // Deltas of different scores can cancel in a shared node, which then needs no write.
    std::erase_if(changes, [](const auto& change) { return change.second == 0; });
    return changes;
}

} // namespace tq::score_tree
