#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection_pool.h"
#include "group_committer.h"
#include "ranking_cache.h"
#include "save_journal.h"
#include "score_store.h"
#include "sqlite_connection.h"
#include "wal_change_stamp.h"

namespace tq {

struct SqliteOptions {
    std::string path;
    int readers = 4;
    // Off only for bulk loads in benchmarks: without it an acknowledged save can be lost.
    bool syncEveryCommit = true;
    // Rankings from a copy in memory (see RankingCache); the one-off tools do without.
    bool rankFromMemory = false;
    // Journal pages after which the checkpointer copies them into the main file.
    int checkpointFrames = 4000;
    // The service's: a save is acknowledged once it is synced in the saves journal beside the
    // file (FILE-saves), and taken into SQLite behind it. Without it, or when another process
    // owns that journal, each save is acknowledged after its own SQLite commit.
    bool saveJournal = false;
};

// One file in WAL mode: one writer connection that group-commits, and reader connections that
// never wait for it. Each commit also keeps the tie counts and the score tree in step.
class SqliteScoreStore final : public ScoreStore {
public:
    // Opens or creates the file and proves it can be written; throws StoreError saying why not.
    explicit SqliteScoreStore(const SqliteOptions& options);

    void Save(StoredRecord record, SaveDone done) override;
    std::optional<Ranking> RankOf(const std::string& token) override;
    std::optional<Ranking> RankFromMemoryNow(const std::string& token) override;
    std::vector<ScoreRecord> TopTen(const std::string& savedSince) override;
    void ProbeWrite(WriteDone done) override;
    HideOutcome SetHidden(const std::string& token, bool hidden) override;
    std::vector<StoredRecord> Recent(int count) override;
    void Export(const std::function<void(const StoredRecord&)>& each) override;
    std::int64_t RemoveSavedBefore(const std::string& cutoff) override;
    void Drain() override;

    // A consistent copy into a new file, taken while the store serves.
    void Backup(const std::string& destination);

    // Whether saves go through the saves journal (this process owns it).
    bool Journaled() const { return journal != nullptr; }

private:
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileId&) const = default;
    };

    std::unique_ptr<SqliteConnection> Open(bool reader) const;
    std::unique_ptr<SqliteConnection> OpenWriter() const;
    // Zero when nothing is there.
    static FileId IdOf(const std::string& path);
    // Writer thread only: throws once the path no longer names the file this store has open, or
    // its journal; a lost journal is first copied into the main file, so nothing acknowledged
    // stays only in a file no one can open again.
    void CheckStillOurs();
    // Between saves, so a lost file is noticed (and its journal saved) without waiting for one.
    void WatchFiles();
    void CommitBatch(std::vector<PendingSave>& batch);
    void ApplyTreeChanges(const std::map<std::int32_t, std::int64_t>& deltaPerScore);
    static std::vector<ScoreRecord> ReadTopTen(SqliteConnection& db, const std::string& savedSince);
    // Writer only: the next version of the store, inside the transaction that changes a place.
    std::int64_t NextVersion();
    RankingState LoadRankings();

    // The saves journal: its writer thread appends and syncs a batch, checks the files are still
    // the store's, and only then are the saves acknowledged; the store's writer applies them.
    void OpenSaveJournal();
    void JournalBatch(std::vector<PendingSave>& batch);
    // Journal thread: throws once the store's files are lost (the store's writer says why).
    void CheckStoreFromJournal();
    void ScheduleApply();
    // Writer thread: the oldest journaled saves not yet in SQLite, in one commit; false on failure.
    bool ApplyJournaled();
    // Returns once every save acknowledged so far is in SQLite, so a read sees its own writes.
    void WaitForApplied();
    // Every journaled save applied and synced (false when that failed); then the journal may
    // start over. ApplyAllAndSync is the same on the writer thread.
    bool ApplyEverything();
    bool ApplyAllAndSync();
    // Writer thread: syncs the store's journal, so every commit before is durable.
    void SyncStore();
    // Throws once the saves journal is lost, and has what it held synced into the store.
    void CheckJournal();

    SqliteOptions options;
    std::unique_ptr<SqliteConnection> writer;
    FileId fileId;
    FileId journalId;
    std::string lostFile; // set on the writer thread once the file is gone
    ConnectionPool<SqliteConnection> readers;
    std::unique_ptr<RankingCache> cache;
    // Checkpoints run here, beside the writer, never in a commit that saves wait for.
    void CheckpointLoop(std::unique_ptr<SqliteConnection> db);
    static int AfterCommit(void* store, struct sqlite3* db, const char* name, int frames);
    void WantCheckpoint();
    // Writer thread only, between batches: what the checkpointer could not copy.
    void CatchUpCheckpoint();
    // Writer thread only: the journal's length when a checkpoint was last asked for (0 once it
    // started over), and whether commits came since the last idle one.
    int checkpointAskedAt = 0;
    bool committedSinceIdle = false;
    std::mutex checkpointMutex;
    std::condition_variable checkpointWake;
    bool checkpointWanted = false;
    bool checkpointStopping = false;
    std::thread checkpointer;
    // Connections that only read the store's version, and never wait for a lock.
    std::mutex versionReadersMutex;
    std::vector<std::unique_ptr<SqliteConnection>> versionReaders;
    // While its stamp stays, no process has committed, and the copy in memory needs no query.
    std::unique_ptr<SqliteConnection> stampReader;
    std::unique_ptr<WalChangeStamp> walStamp;
    std::unique_ptr<SaveJournal> journal;
    std::atomic<bool> storeLost = false;
    std::mutex applyMutex;
    std::condition_variable applyProgress;
    std::deque<StoredRecord> unapplied; // journaled, acknowledged, not yet committed to SQLite
    std::uint64_t journaledCount = 0;
    std::uint64_t appliedCount = 0;
    std::string applyFailure;
    bool applyScheduled = false;
    // journaledCount differs from appliedCount: rankings must wait for the applier.
    std::atomic<bool> applyBehind = false;
    GroupCommitter committer;                      // its thread uses everything above
    std::unique_ptr<GroupCommitter> journalWriter; // submits to committer, so it goes first

public:
    ~SqliteScoreStore() override;
};

} // namespace tq
