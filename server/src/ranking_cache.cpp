/*
 * Computes a record's place from a copy of the ranking in memory and keeps that copy current. A
 * loader thread reads whole states and Install swaps them in, while Committed applies this
 * process's own commits one version at a time or queues them until a load catches up. Lookups
 * share stateMutex and changes take it alone. loadMutex guards only the wake-up flags, and the two
 * are never held together.
 */
#include "ranking_cache.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "score_tree.h"
#include "store_error_log.h"

namespace tq {
namespace {

// Own commits kept for replay over a load that began before them.
constexpr std::size_t kRecentCommits = 1024;

bool Before(std::int32_t score, std::int64_t tie, const RankingState::TopEntry& other) {
    return score > other.score || (score == other.score && tie < other.tie);
}

} // namespace

std::optional<RankingState::Key> RankingState::KeyOf(const std::string& token) {
    if (token.size() != 32) return std::nullopt;
    Key key{0, 0};
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = token[i];
        std::uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint64_t>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        // Each half of the token fills one word, first digit highest: 31 zeros and a final 'a'
        // give {0, 10}.
        key[i / 16] = (key[i / 16] << 4) | digit;
    }
    return key;
}

// A token must be added only once, since a second call would replace the entry but count the score
// in the tree again. Hidden records keep their tie yet stay out of the tree, so they push no lower
// score down.
void RankingState::Add(const RankedRecord& record) {
    const auto key = KeyOf(record.token);
    if (!key) return;
    records[*key] = {record.score, record.hidden, record.tie};
    Group& group = groups[record.score];
    if (record.hidden) {
        group.hiddenTies.push_back(record.tie);
        return;
    }
    for (const std::int64_t node : score_tree::NodesToAdd(record.score)) ++tree[node];
}

void RankingState::SortHiddenTies() {
    for (auto& [score, group] : groups) std::sort(group.hiddenTies.begin(), group.hiddenTies.end());
}

// Builds new objects instead of changing the old ones, because answers already handed out share
// those and may be read without a lock. Invalid UTF-8 in a record is replaced, where dump would
// otherwise throw.
void RankingState::ShowTopTen() {
    auto shown = std::make_shared<std::vector<ScoreRecord>>();
    auto list = nlohmann::ordered_json::array();
    for (const auto& top : topTen) {
        shown->push_back(top.record);
        list.push_back(ToJson(top.record));
    }
    shownTopTen = std::move(shown);
    shownTopTenJson =
        std::make_shared<const std::string>(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

RankingCache::RankingCache(std::function<RankingState()> loadState)
    : load(std::move(loadState)), loader([this] { LoadLoop(); }) {}

RankingCache::~RankingCache() {
    {
        std::lock_guard lock(loadMutex);
        stopping = true;
    }
    loadWake.notify_all();
    loader.join();
}

std::optional<Ranking> RankingCache::Answer(const std::string& token) const {
    const auto key = RankingState::KeyOf(token);
    const auto found = key ? state.records.find(*key) : state.records.end();
    if (found == state.records.end()) return std::nullopt;
    const RankingState::Entry& entry = found->second;
    Ranking ranking;
    ranking.fromMemory = true;
    ranking.version = state.version;
    ranking.sharedTopTen = state.shownTopTen;
    ranking.topTenJson = state.shownTopTenJson;
    if (!entry.hidden) {
        std::int64_t place = 1;
        for (const std::int64_t node : score_tree::NodesAbove(entry.score)) {
            const auto count = state.tree.find(node);
            if (count != state.tree.end()) place += count->second;
        }
        const RankingState::Group& group = state.groups.at(entry.score);
        const auto hiddenAhead =
            std::lower_bound(group.hiddenTies.begin(), group.hiddenTies.end(), entry.tie) - group.hiddenTies.begin();
        // Equal scores rank by tie, counted from the group's base, less the hidden ones in front.
        // With 4 visible records above, base 2, tie 7 and hidden ties 3 and 5, the place is 1 + 4
        // + 7 - 2 - 2 = 8.
        ranking.place = place + entry.tie - group.base - hiddenAhead;
    }
    return ranking;
}

std::optional<Ranking> RankingCache::Find(const std::string& token, std::int64_t storeVersion) {
    {
        std::shared_lock lock(stateMutex);
        if (state.version == storeVersion) return Answer(token);
    }
    {
        std::lock_guard lock(loadMutex);
        loadWanted = true;
    }
    loadWake.notify_one();
    return std::nullopt;
}

std::optional<Ranking> RankingCache::FindAtStamp(const std::string& token, std::uint64_t stamp) {
    std::shared_lock lock(stateMutex);
    if (stamp == 0 || state.verifiedStamp != stamp) return std::nullopt;
    return Answer(token);
}

void RankingCache::Verified(std::uint64_t stamp, std::int64_t storeVersion) {
    std::unique_lock lock(stateMutex);
    if (state.version == storeVersion) state.verifiedStamp = stamp;
}

void RankingCache::Committed(std::int64_t version, std::vector<RankedRecord> records) {
    std::unique_lock lock(stateMutex);
    state.verifiedStamp = 0;
    // Only the very next version can be applied: at 41, commit 42 goes straight in, while 44 waits
    // because 43 is unknown here. A version the copy has already reached is dropped, as its
    // records came with a load.
    if (state.version == version - 1) {
        Apply(records);
        state.version = version;
    }
    if (state.version < version) {
        // Behind already: kept for the next load to catch up with.
        recent.emplace_back(version, std::move(records));
        if (recent.size() > kRecentCommits) recent.pop_front();
    }
}

void RankingCache::Apply(const std::vector<RankedRecord>& records) {
    for (const RankedRecord& record : records) {
        state.Add(record);
        if (record.hidden) continue;
        // Ties grow, so a new record goes after every equal score already listed.
        auto& top = state.topTen;
        const auto at = std::find_if(top.begin(), top.end(), [&](const RankingState::TopEntry& other) {
            return Before(record.score, record.tie, other);
        });
        if (at == top.end() && top.size() >= 10) continue;
        top.insert(at, {record.score, record.tie, record.record});
        if (top.size() > 10) top.pop_back();
        state.ShowTopTen();
    }
}

void RankingCache::Install(RankingState loaded) {
    std::unique_lock lock(stateMutex);
    // A load that read the store before commits applied here meanwhile would turn the copy back,
    // so it is discarded.
    if (loaded.version <= state.version) return;
    state = std::move(loaded);
    state.verifiedStamp = 0;
    state.ShowTopTen();
    while (!recent.empty() && recent.front().first <= state.version) recent.pop_front();
    // Own commits made while the load read: replayed while they follow on without a gap.
    while (!recent.empty() && recent.front().first == state.version + 1) {
        // With a load at 50 and commits 49, 50, 51 and 53 queued, the first two are dropped, 51 is
        // applied and 53 stays for a later load.
        Apply(recent.front().second);
        state.version = recent.front().first;
        recent.pop_front();
    }
}

void RankingCache::LoadLoop() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(loadMutex);
    for (;;) {
        loadWake.wait(lock, [this] { return stopping || loadWanted; });
        if (stopping) return;
        // Cleared before reading, so a request that arrives during the load causes another one
        // afterwards.
        loadWanted = false;
        lock.unlock();
        const auto started = Clock::now();
        try {
            Install(load());
        } catch (const std::exception& failure) {
            LogStoreError(std::string("loading the rankings: ") + failure.what());
        }
        // While other writers keep the copy behind, loads take at most half of this thread's time.
        const auto took = Clock::now() - started;
        lock.lock();
        // A load of 400 ms is followed by 400 ms of rest, one of 5 ms by 50 ms. New requests do
        // not shorten the rest; only stopping does.
        loadWake.wait_for(lock, std::max<Clock::duration>(took, std::chrono::milliseconds(50)),
                          [this] { return stopping; });
        if (stopping) return;
    }
}

} // namespace tq
