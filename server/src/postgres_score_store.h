#pragma once

#include <memory>
#include <string>

#include "connection_pool.h"
#include "group_committer.h"
#include "postgres_connection.h"
#include "ranking_cache.h"
#include "score_store.h"

namespace tq {

// Same tables and rules as the SQLite store. Several service processes may share one database:
// each has one writer that group-commits, and row locks taken in one order keep them apart.
class PostgresScoreStore final : public ScoreStore {
public:
    // Connects, creates the tables and proves the database can be written; throws StoreError.
    // rankFromMemory: rankings from a copy in memory (see RankingCache); the one-off tools do without.
    PostgresScoreStore(const std::string& conninfo, int readerCount, bool rankFromMemory = false);

    void Save(StoredRecord record, SaveDone done) override;
    std::optional<Ranking> RankOf(const std::string& token) override;
    std::vector<ScoreRecord> TopTen(const std::string& savedSince) override;
    void ProbeWrite(WriteDone done) override;
    HideOutcome SetHidden(const std::string& token, bool hidden) override;
    std::vector<StoredRecord> Recent(int count) override;
    void Export(const std::function<void(const StoredRecord&)>& each) override;
    std::int64_t RemoveSavedBefore(const std::string& cutoff) override;
    void Drain() override;

private:
    static std::unique_ptr<PostgresConnection> OpenWriter(const std::string& conninfo);
    void CommitBatch(std::vector<PendingSave>& batch);
    // Runs a write transaction on the writer, again when it lost a lock conflict.
    void WithRetry(const std::function<void()>& transaction);
    // Runs a read on a pooled connection; a connection the server dropped is opened again and
    // the read, which changes nothing, tried once more.
    template <class Read>
    auto WithReader(const Read& read);
    static std::vector<ScoreRecord> ReadTopTen(PostgresConnection& db, const std::string& savedSince);
    RankingState LoadRankings() const;

    const std::string conninfo;
    std::unique_ptr<PostgresConnection> writer;
    ConnectionPool<PostgresConnection> readers;
    std::unique_ptr<RankingCache> cache;
    GroupCommitter committer; // last: its thread uses everything above
};

} // namespace tq
