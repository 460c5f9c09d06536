#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "score_store.h"

namespace tq {

// One record as the ranking sees it.
struct RankedRecord {
    std::string token;
    std::int32_t score = 0;
    std::int64_t tie = 0;
    bool hidden = false;
    ScoreRecord record; // needed only while it may enter the top ten
};

// Everything a ranking needs, read from one state of the store, which has this version. The
// store's version grows with every commit that changes a place.
struct RankingState {
    struct Group {
        std::int64_t base = 0;
        std::vector<std::int64_t> hiddenTies; // ascending
    };
    struct Entry {
        std::int32_t score = 0;
        bool hidden = false;
        std::int64_t tie = 0;
    };
    struct TopEntry {
        std::int32_t score = 0;
        std::int64_t tie = 0;
        ScoreRecord record;
    };
    using Key = std::array<std::uint64_t, 2>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key[0] ^ (key[1] * 0x9E3779B97F4A7C15ULL); }
    };

    std::int64_t version = -1;
    std::unordered_map<Key, Entry, KeyHash> records;
    std::unordered_map<std::int64_t, std::int64_t> tree; // the same Fenwick tree the store keeps
    std::unordered_map<std::int32_t, Group> groups;
    std::vector<TopEntry> topTen;                                // best first
    std::shared_ptr<const std::vector<ScoreRecord>> shownTopTen; // the same records, as answered
    std::shared_ptr<const std::string> shownTopTenJson;          // and as their JSON array
    // A stamp of the store's files at which its version was seen to be this one (see
    // RankingCache::FindAtStamp); none when 0.
    std::uint64_t verifiedStamp = 0;

    // Tokens that are not 32 hex digits are left out: asking for one falls back to the store.
    static std::optional<Key> KeyOf(const std::string& token);
    // Adds a record saved after every one already here; topTen must then be kept by the caller
    // (a load reads it whole) or by Apply.
    void Add(const RankedRecord& record);
    void SortHiddenTies();
    // Renews shownTopTen and its JSON from topTen.
    void ShowTopTen();
};

// Rankings answered from memory: a copy of the store's ranking structure, loaded in the
// background and kept in step with this process's own commits. A ranking is answered from it
// only while the store's version is the copy's, so a write by another process (a tool, a
// second service on the same PostgreSQL database) is never missed: until the copy has been
// loaded again the store answers itself.
class RankingCache {
public:
    // load reads a whole state in one snapshot; it runs on the cache's own thread.
    explicit RankingCache(std::function<RankingState()> load);
    RankingCache(const RankingCache&) = delete;
    RankingCache& operator=(const RankingCache&) = delete;
    ~RankingCache();

    // The ranking of token when the copy is at storeVersion and knows the token; empty otherwise
    // (and a load is started when the copy is behind).
    std::optional<Ranking> Find(const std::string& token, std::int64_t storeVersion);
    // The same without asking the store: answered only while stamp, a cheap sign of the store's
    // files that changes with every commit, is the one Verified last saw with the copy's version.
    std::optional<Ranking> FindAtStamp(const std::string& token, std::uint64_t stamp);
    // The store had storeVersion when its files had this stamp (read before the version).
    void Verified(std::uint64_t stamp, std::int64_t storeVersion);
    // This process's commit that took the store to version; records were saved by it, in order.
    void Committed(std::int64_t version, std::vector<RankedRecord> records);

private:
    void Apply(const std::vector<RankedRecord>& records);
    // Caller holds stateMutex, shared or not.
    std::optional<Ranking> Answer(const std::string& token) const;
    void Install(RankingState loaded);
    void LoadLoop();

    const std::function<RankingState()> load;
    std::shared_mutex stateMutex;
    RankingState state;
    // Own commits not yet in a load, replayed over one that is older than they are.
    std::deque<std::pair<std::int64_t, std::vector<RankedRecord>>> recent;

    std::mutex loadMutex;
    std::condition_variable loadWake;
    bool loadWanted = true;
    bool stopping = false;
    std::thread loader; // last: it uses everything above
};

} // namespace tq
