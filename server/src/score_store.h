#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "score_record.h"

namespace tq {

// The ten best visible records and one record's place, read from one consistent state of the
// store. place is 0 for a hidden record, which has no place.
struct Ranking {
    std::vector<ScoreRecord> topTen;
    // From memory the list is shared by every ranking of one version, instead of topTen.
    std::shared_ptr<const std::vector<ScoreRecord>> sharedTopTen;
    std::int64_t place = 0;
    bool fromMemory = false; // answered by the copy in memory, without a query
    // The store's version the copy was at: one top ten per version.
    std::int64_t version = -1;
    // From memory: the list as the reply's JSON array, rendered once for every ranking that shares it.
    std::shared_ptr<const std::string> topTenJson;

    const std::vector<ScoreRecord>& List() const { return sharedTopTen ? *sharedTopTen : topTen; }
};

// The store could not do its work (database gone, disk full); not the client's fault.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SaveOutcome { Stored, Duplicate, Failed };
// Runs once on the store's writer thread; failure is set for SaveOutcome::Failed.
using SaveDone = std::function<void(SaveOutcome outcome, const std::string& failure)>;
// Empty failure: the write is durable.
using WriteDone = std::function<void(const std::string& failure)>;

enum class HideOutcome { Changed, Unchanged, NotFound };

// Order: higher score first, equal scores by earlier save first; hidden records count nowhere.
// Safe to call from many threads. Saves wait for the next group commit: one transaction and
// one sync for every save waiting at that moment.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // done is told only once the record is durable (or why it is not).
    virtual void Save(StoredRecord record, SaveDone done) = 0;
    // The same, waiting; throws StoreError on failure.
    SaveOutcome SaveNow(StoredRecord record);
    // Empty when no record has this token.
    virtual std::optional<Ranking> RankOf(const std::string& token) = 0;
    // The ranking when it can be had at once, from memory, without waiting on anything (so an
    // HTTP thread may ask); empty otherwise, and RankOf is asked.
    virtual std::optional<Ranking> RankFromMemoryNow(const std::string&) { return std::nullopt; }
    // The ten best saved at or after savedSince (UTC text as in StoredRecord), or ever when empty.
    virtual std::vector<ScoreRecord> TopTen(const std::string& savedSince = "") = 0;
    // A small real write through the writer, for the health check.
    virtual void ProbeWrite(WriteDone done) = 0;
    virtual HideOutcome SetHidden(const std::string& token, bool hidden) = 0;
    // Newest first.
    virtual std::vector<StoredRecord> Recent(int count) = 0;
    // Every record in the order saved.
    virtual void Export(const std::function<void(const StoredRecord&)>& each) = 0;
    // Removes records saved before cutoff; returns how many went.
    virtual std::int64_t RemoveSavedBefore(const std::string& cutoff) = 0;
    // Returns once every save and write handed in so far is done.
    virtual void Drain() = 0;
};

} // namespace tq
