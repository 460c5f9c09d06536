#include "sqlite_score_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <iostream>
#include <set>
#include <thread>

#include "save_batch.h"
#include "scoped_transaction.h"
#include "score_tree.h"
#include "store_error_log.h"
#include "utc_time.h"

namespace tq {
namespace {

// `tie` is the record's place among records of the same score, counted when it was saved;
// `base` is the first tie of a score still kept after old records were removed. The place of a
// visible record is the visible records scoring higher, plus its tie less the base and less the
// hidden records of its score before it, plus one.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS scores (
    id INTEGER PRIMARY KEY,
    token TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    age TEXT NOT NULL,
    buddy_name TEXT NOT NULL,
    buddy_type TEXT NOT NULL,
    score INTEGER NOT NULL,
    tie INTEGER NOT NULL,
    saved_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    hidden INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS scores_in_order ON scores (score DESC, tie);
CREATE TABLE IF NOT EXISTS score_ties (
    score INTEGER PRIMARY KEY,
    count INTEGER NOT NULL,
    base INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS score_tree (node INTEGER PRIMARY KEY, count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS service_health (id INTEGER PRIMARY KEY, checked_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS score_version (id INTEGER PRIMARY KEY, version INTEGER NOT NULL);
INSERT OR IGNORE INTO score_version (id, version) VALUES (1, 0);
)";

// Stores made before hiding and retention get their columns first.
constexpr const char* kIndexes = R"(
CREATE INDEX IF NOT EXISTS scores_hidden ON scores (score, tie) WHERE hidden = 1;
CREATE INDEX IF NOT EXISTS scores_by_time ON scores (saved_at);
)";

constexpr std::size_t kMaxBatch = 512;
// Journaled saves the applier takes into one SQLite commit at most.
constexpr std::size_t kApplyBatch = 2048;
// Once this many bytes are in the saves journal, the store takes in and syncs everything in it,
// and it starts over; this also bounds how far the applier can lag.
constexpr std::uint64_t kJournalRestartBytes = 1 << 20;
constexpr auto kApplyWait = std::chrono::seconds(5);

void IgnoreOutcome(SaveOutcome, const std::string&) {}
// One for each HTTP thread, as a rule; a thread that finds none left asks a worker.
constexpr int kVersionReaders = 4;

using Transaction = ScopedTransaction<SqliteConnection>;

// A batch writes many rows of a kind in a few statements: one statement per row costs the
// writer more than the rows themselves. Prepared once per row count, so at most this many.
constexpr std::size_t kRowsPerStatement = 64;

// The statement head followed by rows of width placeholders each, for each row count up to the
// limit; index 0 is unused.
std::vector<std::string> MultiRowSql(const std::string& head, int width, const std::string& tail) {
    std::vector<std::string> texts(kRowsPerStatement + 1);
    std::string rows;
    int next = 1;
    for (std::size_t count = 1; count <= kRowsPerStatement; ++count) {
        rows += count == 1 ? "(" : ",(";
        for (int column = 0; column < width; ++column) {
            rows += (column == 0 ? "?" : ",?") + std::to_string(next++);
        }
        rows += ")";
        texts[count] = head + rows + tail;
    }
    return texts;
}

const std::string& TreeAddSql(std::size_t rows) {
    static const std::vector<std::string> texts =
        MultiRowSql("INSERT INTO score_tree (node, count) VALUES ", 2,
                    " ON CONFLICT (node) DO UPDATE SET count = count + excluded.count");
    return texts[rows];
}

const std::string& InsertScoresSql(std::size_t rows) {
    static const std::vector<std::string> texts = MultiRowSql(
        "INSERT INTO scores (token, name, age, buddy_name, buddy_type, score, tie, saved_at, hidden) VALUES ", 9, "");
    return texts[rows];
}

const std::string& KnownTokensSql(std::size_t count) {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> each(kRowsPerStatement + 1);
        std::string list;
        for (std::size_t n = 1; n <= kRowsPerStatement; ++n) {
            list += (n == 1 ? "?" : ",?") + std::to_string(n);
            each[n] = "SELECT token FROM scores WHERE token IN (" + list + ")";
        }
        return each;
    }();
    return texts[count];
}

bool HasColumn(SqliteConnection& db, const char* table, const char* column) {
    auto query = db.Query("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    query->Bind(1, table).Bind(2, column);
    return query->Step();
}

void WriteHealthRow(SqliteConnection& db) {
    auto write = db.Query("INSERT INTO service_health (id, checked_at) VALUES (1, ?1) "
                          "ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at");
    write->Bind(1, UtcText(std::chrono::system_clock::now()));
    write->Step();
}

StoredRecord ReadStored(const SqliteStatement& row) {
    return {row.Text(0),
            {row.Text(1), row.Text(2), row.Text(3), row.Text(4), static_cast<std::int32_t>(row.Int(5))},
            row.Text(6),
            row.Int(7) != 0};
}

constexpr const char* kStoredColumns = "token, name, age, buddy_name, buddy_type, score, saved_at, hidden";

std::int64_t ReadVersion(SqliteConnection& db) {
    auto query = db.Query("SELECT version FROM score_version WHERE id = 1");
    return query->Step() ? query->Int(0) : 0;
}

} // namespace

SqliteScoreStore::SqliteScoreStore(const SqliteOptions& settings)
    : options(settings), writer(OpenWriter()), fileId(IdOf(options.path)), journalId(IdOf(options.path + "-wal")),
      committer([this](std::vector<PendingSave>& batch) { CommitBatch(batch); }, kMaxBatch, [this] { WatchFiles(); }) {
    for (int i = 0; i < std::max(1, options.readers); ++i) readers.Add(Open(true));
    if (options.rankFromMemory) {
        cache = std::make_unique<RankingCache>([this] { return LoadRankings(); });
        for (int i = 0; i < kVersionReaders; ++i) {
            versionReaders.push_back(Open(true));
            versionReaders.back()->Exec("PRAGMA busy_timeout = 0");
        }
        // A connection of its own, which has read the store, so its journal index is mapped.
        stampReader = Open(true);
        ReadVersion(*stampReader);
        walStamp = std::make_unique<WalChangeStamp>(stampReader->Handle());
    }
    // Checkpoints the writer would make as it commits are made beside it instead. Last: nothing
    // may throw once the thread runs.
    auto checkpointConnection = Open(false);
    committer.RunAndWait([&] { sqlite3_wal_hook(writer->Handle(), &SqliteScoreStore::AfterCommit, this); });
    if (options.saveJournal) OpenSaveJournal();
    checkpointer =
        std::thread([this, db = std::move(checkpointConnection)]() mutable { CheckpointLoop(std::move(db)); });
}

SqliteScoreStore::~SqliteScoreStore() {
    if (journalWriter) {
        journalWriter.reset();
        // A clean stop leaves nothing to replay.
        if (ApplyEverything()) {
            try {
                journal->Restart();
            } catch (const StoreError& failure) {
                LogStoreError(failure.what());
            }
        }
    }
    committer.Drain();
    {
        std::lock_guard lock(checkpointMutex);
        checkpointStopping = true;
    }
    checkpointWake.notify_all();
    checkpointer.join();
}

int SqliteScoreStore::AfterCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<SqliteScoreStore*>(self);
    store->committedSinceIdle = true;
    if (frames < store->checkpointAskedAt) store->checkpointAskedAt = 0; // the journal started over
    // Once per so many new pages, not after every commit past the mark: under steady saves a
    // checkpoint never quite catches up, and one each commit would sync the main file as often.
    if (frames < store->options.checkpointFrames || frames - store->checkpointAskedAt < store->options.checkpointFrames)
        return SQLITE_OK;
    store->checkpointAskedAt = frames;
    store->WantCheckpoint();
    return SQLITE_OK;
}

void SqliteScoreStore::CatchUpCheckpoint() {
    try {
        writer->Exec("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const StoreError& failure) {
        LogStoreError(std::string("checkpoint: ") + failure.what());
    }
}

void SqliteScoreStore::WantCheckpoint() {
    {
        std::lock_guard lock(checkpointMutex);
        checkpointWanted = true;
    }
    checkpointWake.notify_one();
}

void SqliteScoreStore::CheckpointLoop(std::unique_ptr<SqliteConnection> db) {
    std::unique_lock lock(checkpointMutex);
    for (;;) {
        checkpointWake.wait(lock, [this] { return checkpointStopping || checkpointWanted; });
        if (checkpointStopping) return;
        checkpointWanted = false;
        lock.unlock();
        try {
            // Passive: copies what no reader still needs and never holds up the writer.
            db->Exec("PRAGMA wal_checkpoint(PASSIVE)");
            // Under steady saves the writer always added frames meanwhile, so this checkpoint is
            // never complete and the journal never starts over: it grows without end, and each
            // sync of a growing file costs a journal commit of the file system too. The writer
            // copies the few frames left between two batches, and its next commit starts over.
            committer.Run([this] { CatchUpCheckpoint(); });
        } catch (const StoreError& failure) {
            LogStoreError(std::string("checkpoint: ") + failure.what());
        }
        lock.lock();
    }
}

std::optional<Ranking> SqliteScoreStore::RankFromMemoryNow(const std::string& token) {
    // Acknowledged saves not yet in the copy: a worker waits for the applier.
    if (!cache || applyBehind) return std::nullopt;
    // Read before the version, so the version read below is at least as new as the stamp says.
    const std::uint64_t stamp = walStamp ? walStamp->Read().value_or(0) : 0;
    if (auto ranking = cache->FindAtStamp(token, stamp)) return ranking;
    // A commit came since the last look (this process's own, as a rule), or the token is not
    // in the copy: one small read.
    std::unique_ptr<SqliteConnection> db;
    {
        std::lock_guard lock(versionReadersMutex);
        if (versionReaders.empty()) return std::nullopt;
        db = std::move(versionReaders.back());
        versionReaders.pop_back();
    }
    std::optional<std::int64_t> version;
    try {
        version = ReadVersion(*db);
    } catch (const StoreError&) {
        // Busy or failing: the workers ask the store the slow way.
    }
    {
        std::lock_guard lock(versionReadersMutex);
        versionReaders.push_back(std::move(db));
    }
    if (!version) return std::nullopt;
    if (stamp != 0) cache->Verified(stamp, *version);
    return cache->Find(token, *version);
}

std::int64_t SqliteScoreStore::NextVersion() {
    auto next = writer->Query("UPDATE score_version SET version = version + 1 WHERE id = 1 RETURNING version");
    if (!next->Step()) throw StoreError("sqlite: the store has no version row");
    return next->Int(0);
}

RankingState SqliteScoreStore::LoadRankings() {
    // A connection of the pool's: one opened now, once a journal was lost, would make a new one.
    auto db = readers.Take();
    Transaction transaction(*db, "BEGIN");
    RankingState state;
    state.version = ReadVersion(*db);
    {
        auto all = db->Query("SELECT token, score, tie, hidden FROM scores");
        while (all->Step()) {
            state.Add({all->Text(0), static_cast<std::int32_t>(all->Int(1)), all->Int(2), all->Int(3) != 0, {}});
        }
    }
    {
        auto bases = db->Query("SELECT score, base FROM score_ties WHERE base <> 0");
        while (bases->Step()) state.groups[static_cast<std::int32_t>(bases->Int(0))].base = bases->Int(1);
    }
    {
        auto top = db->Query("SELECT name, age, buddy_name, buddy_type, score, tie FROM scores "
                             "WHERE hidden = 0 ORDER BY score DESC, tie LIMIT 10");
        while (top->Step()) {
            const auto score = static_cast<std::int32_t>(top->Int(4));
            state.topTen.push_back(
                {score, top->Int(5), {top->Text(0), top->Text(1), top->Text(2), top->Text(3), score}});
        }
    }
    state.SortHiddenTies();
    transaction.Commit();
    return state;
}

std::unique_ptr<SqliteConnection> SqliteScoreStore::Open(bool reader) const {
    auto db = std::make_unique<SqliteConnection>(options.path);
    db->Exec("PRAGMA busy_timeout = 10000");
    {
        auto mode = db->Query("PRAGMA journal_mode = WAL");
        if (!mode->Step() || mode->Text(0) != "wal") throw StoreError("sqlite: cannot switch to WAL mode");
    }
    db->Exec(options.syncEveryCommit ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
    db->Exec("PRAGMA mmap_size = 268435456");
    // Statement journals of the writer's batches in memory, not a new temporary file each.
    if (!reader) db->Exec("PRAGMA temp_store = MEMORY");
    if (reader) db->Exec("PRAGMA query_only = 1");
    return db;
}

std::unique_ptr<SqliteConnection> SqliteScoreStore::OpenWriter() const {
    try {
        auto db = Open(false);
        if (db->ReadOnly()) throw StoreError("the file is read-only");
        Transaction transaction(*db, "BEGIN IMMEDIATE");
        db->Exec(kSchema);
        if (!HasColumn(*db, "scores", "hidden"))
            db->Exec("ALTER TABLE scores ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0");
        if (!HasColumn(*db, "score_ties", "base")) {
            db->Exec("ALTER TABLE score_ties ADD COLUMN base INTEGER NOT NULL DEFAULT 0");
        }
        db->Exec(kIndexes);
        WriteHealthRow(*db);
        transaction.Commit();
        return db;
    } catch (const StoreError& error) {
        throw StoreError("cannot write to " + options.path + ": " + error.what());
    }
}

SqliteScoreStore::FileId SqliteScoreStore::IdOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void SqliteScoreStore::CheckStillOurs() {
    if (lostFile.empty()) {
        const bool mainOurs = IdOf(options.path) == fileId;
        const std::string wal = options.path + "-wal";
        if (mainOurs && IdOf(wal) == journalId) return;
        // Whatever is written from here on goes to a file no one can open again.
        storeLost = true;
        if (!mainOurs) {
            lostFile =
                options.path + " was deleted or replaced while the service ran; saves are refused until it restarts";
        } else {
            // The journal is still open here: what it holds goes into the main file now, while it can.
            lostFile = wal + " was deleted or replaced while the service ran; saves are refused until it restarts";
            try {
                writer->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
            } catch (const StoreError& error) {
                lostFile +=
                    " (and its saves could not be copied into the main file: " + std::string(error.what()) + ")";
            }
        }
    }
    throw StoreError(lostFile);
}

void SqliteScoreStore::WatchFiles() {
    // A quiet moment: what the last checkpoint could not copy while saves kept coming goes now,
    // so the journal starts over with the next save.
    if (committedSinceIdle) {
        committedSinceIdle = false;
        WantCheckpoint();
    }
    try {
        CheckStillOurs();
        if (journal) CheckJournal();
    } catch (const StoreError& lost) {
        LogStoreError(lost.what());
    }
}

void SqliteScoreStore::Save(StoredRecord record, SaveDone done) {
    if (journalWriter) return journalWriter->Submit({std::move(record), std::move(done)});
    committer.Submit({std::move(record), std::move(done)});
}

void SqliteScoreStore::OpenSaveJournal() {
    journal = SaveJournal::Open(options.path + "-saves");
    if (!journal) {
        std::cerr << "toothquest-scores: another process owns " << options.path
                  << "-saves; this one commits each batch of saves to the store itself" << std::endl;
        return;
    }
    // Saves a crash left only in the journal; those the store already has are skipped by token.
    std::vector<StoredRecord> saves = journal->Replay();
    std::size_t added = 0;
    for (std::size_t at = 0; at < saves.size(); at += kApplyBatch) {
        std::vector<PendingSave> batch;
        for (std::size_t i = at; i < std::min(saves.size(), at + kApplyBatch); ++i) {
            batch.push_back({std::move(saves[i]), IgnoreOutcome});
        }
        committer.RunAndWait([&] { CommitBatch(batch); });
        for (const auto& save : batch) added += save.outcome == SaveOutcome::Stored ? 1 : 0;
    }
    if (added > 0) {
        std::cerr << "toothquest-scores: " << added << " saves from " << journal->Path() << " put into the store"
                  << std::endl;
    }
    try {
        journal->Restart();
    } catch (const StoreError& failure) {
        // No room for the journal (a small disk or a file-size limit): saves as without one.
        std::cerr << "toothquest-scores: " << failure.what()
                  << "; this process commits each batch of saves to the store itself" << std::endl;
        journal.reset();
        return;
    }
    // The journal holds each save until the store has synced it (SyncStore), so the applier's
    // commits need not wait for the disk each.
    if (options.syncEveryCommit) committer.RunAndWait([this] { writer->Exec("PRAGMA synchronous = NORMAL"); });
    journalWriter =
        std::make_unique<GroupCommitter>([this](std::vector<PendingSave>& batch) { JournalBatch(batch); }, kMaxBatch);
}

void SqliteScoreStore::CheckStoreFromJournal() {
    if (!storeLost && IdOf(options.path) == fileId && IdOf(options.path + "-wal") == journalId) return;
    // The writer decides, and saves what the lost file's journal holds first.
    committer.RunAndWait([this] { CheckStillOurs(); });
}

void SqliteScoreStore::JournalBatch(std::vector<PendingSave>& batch) {
    std::string failing;
    {
        std::lock_guard lock(applyMutex);
        failing = applyFailure;
    }
    if (!failing.empty()) {
        // Acknowledged saves are waiting for the store; no new ones until it takes them.
        ScheduleApply();
        throw StoreError(failing);
    }
    // The files are checked after the sync, before any answer: a check before it would cost as
    // much again and decide nothing.
    if (journal->Used() >= kJournalRestartBytes) {
        // Nothing is journaled meanwhile, so once the store has synced what it holds, so has the journal.
        bool durable = false;
        committer.RunAndWait([&] { durable = ApplyAllAndSync(); });
        if (durable) journal->Restart();
    }
    const std::string now = UtcText(std::chrono::system_clock::now());
    std::vector<const StoredRecord*> records;
    records.reserve(batch.size());
    for (auto& save : batch) {
        if (save.record.savedAt.empty()) save.record.savedAt = now;
        records.push_back(&save.record);
    }
    journal->Append(records);
    // Synced: acknowledged once both files are still the ones the next start reads.
    CheckJournal();
    CheckStoreFromJournal();
    {
        std::lock_guard lock(applyMutex);
        for (auto& save : batch) unapplied.push_back(std::move(save.record));
        journaledCount += batch.size();
        applyBehind = true;
    }
    ScheduleApply();
}

void SqliteScoreStore::CheckJournal() {
    try {
        journal->CheckStillOurs();
    } catch (const StoreError&) {
        // What the lost file held is safe only once the store has synced it.
        committer.Run([this] { ApplyAllAndSync(); });
        throw;
    }
}

void SqliteScoreStore::SyncStore() {
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(writer->Handle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK || !wal ||
        !wal->pMethods) {
        throw StoreError("sqlite: the store's journal is not open");
    }
    const int result = wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
    if (result != SQLITE_OK)
        throw StoreError(std::string("sqlite: cannot sync the journal: ") + sqlite3_errstr(result));
}

bool SqliteScoreStore::ApplyAllAndSync() {
    for (;;) {
        {
            std::lock_guard lock(applyMutex);
            if (unapplied.empty()) break;
        }
        if (!ApplyJournaled()) return false;
    }
    try {
        SyncStore();
    } catch (const StoreError& failure) {
        LogStoreError(failure.what());
        return false;
    }
    return true;
}

void SqliteScoreStore::ScheduleApply() {
    {
        std::lock_guard lock(applyMutex);
        if (applyScheduled) return;
        applyScheduled = true;
    }
    committer.Run([this] { ApplyJournaled(); });
}

bool SqliteScoreStore::ApplyJournaled() {
    std::vector<PendingSave> batch;
    {
        std::lock_guard lock(applyMutex);
        applyScheduled = false;
        const std::size_t count = std::min(unapplied.size(), kApplyBatch);
        batch.reserve(count);
        for (std::size_t i = 0; i < count; ++i) batch.push_back({unapplied[i], IgnoreOutcome});
    }
    if (batch.empty()) return true;
    try {
        CommitBatch(batch);
        // Without its journal file these saves are safe only once synced here.
        if (journal->Lost()) SyncStore();
    } catch (const std::exception& failure) {
        // They stay in the journal and in order; the next save or health check tries again.
        std::lock_guard lock(applyMutex);
        applyFailure = failure.what();
        applyProgress.notify_all();
        return false;
    }
    bool more = false;
    {
        std::lock_guard lock(applyMutex);
        unapplied.erase(unapplied.begin(), unapplied.begin() + static_cast<std::ptrdiff_t>(batch.size()));
        appliedCount += batch.size();
        applyFailure.clear();
        applyBehind = appliedCount != journaledCount;
        more = !unapplied.empty();
        applyProgress.notify_all();
    }
    if (more) ScheduleApply();
    return true;
}

bool SqliteScoreStore::ApplyEverything() {
    bool durable = false;
    committer.RunAndWait([&] { durable = ApplyAllAndSync(); });
    return durable;
}

void SqliteScoreStore::WaitForApplied() {
    if (!journal) return;
    std::unique_lock lock(applyMutex);
    const std::uint64_t target = journaledCount;
    applyProgress.wait_for(lock, kApplyWait, [&] { return appliedCount >= target || !applyFailure.empty(); });
    if (appliedCount < target) {
        throw StoreError("acknowledged saves are not yet in the store" +
                         (applyFailure.empty() ? std::string() : ": " + applyFailure));
    }
}

void SqliteScoreStore::CommitBatch(std::vector<PendingSave>& batch) {
    CheckStillOurs();
    Transaction transaction(*writer, "BEGIN IMMEDIATE");
    {
        std::set<std::string, std::less<>> known;
        for (std::size_t at = 0; at < batch.size(); at += kRowsPerStatement) {
            const std::size_t count = std::min(kRowsPerStatement, batch.size() - at);
            auto find = writer->Query(KnownTokensSql(count).c_str());
            for (std::size_t i = 0; i < count; ++i) find->Bind(static_cast<int>(i + 1), batch[at + i].record.token);
            while (find->Step()) known.insert(find->Text(0));
        }
        for (auto& save : batch) {
            if (known.contains(save.record.token)) save.outcome = SaveOutcome::Duplicate;
        }
    }
    MarkRepeatedTokens(batch);
    std::map<std::int32_t, std::int64_t> firstTie;
    for (const auto& [score, count] : NewPerScore(batch)) {
        auto tie = writer->Query("INSERT INTO score_ties (score, count) VALUES (?1, ?2) "
                                 "ON CONFLICT (score) DO UPDATE SET count = count + excluded.count RETURNING count");
        tie->Bind(1, score).Bind(2, count);
        if (!tie->Step()) throw StoreError("sqlite: no tie count returned");
        firstTie[score] = tie->Int(0) - count;
    }
    const std::vector<std::int64_t> ties = AssignTies(batch, firstTie);
    const std::string now = UtcText(std::chrono::system_clock::now());
    {
        std::vector<std::size_t> stored;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (batch[i].outcome == SaveOutcome::Stored) stored.push_back(i);
        }
        // Nine values a row: well within the bound on a statement's parameters.
        for (std::size_t at = 0; at < stored.size(); at += kRowsPerStatement) {
            const std::size_t count = std::min(kRowsPerStatement, stored.size() - at);
            auto insert = writer->Query(InsertScoresSql(count).c_str());
            int next = 1;
            for (std::size_t k = at; k < at + count; ++k) {
                const std::size_t i = stored[k];
                const StoredRecord& save = batch[i].record;
                const ScoreRecord& record = save.record;
                insert->Bind(next, save.token).Bind(next + 1, record.name).Bind(next + 2, record.age);
                insert->Bind(next + 3, record.buddyName).Bind(next + 4, record.buddyType);
                insert->Bind(next + 5, record.score).Bind(next + 6, ties[i]);
                insert->Bind(next + 7, save.savedAt.empty() ? now : save.savedAt).Bind(next + 8, save.hidden ? 1 : 0);
                next += 9;
            }
            insert->Step();
        }
    }
    ApplyTreeChanges(VisiblePerScore(batch));
    std::vector<RankedRecord> ranked;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].outcome != SaveOutcome::Stored) continue;
        const StoredRecord& stored = batch[i].record;
        ranked.push_back({stored.token, stored.record.score, ties[i], stored.hidden, stored.record});
    }
    const std::int64_t version = ranked.empty() ? 0 : NextVersion();
    transaction.Commit();
    CheckStillOurs();
    if (cache && version > 0) cache->Committed(version, std::move(ranked));
}

void SqliteScoreStore::ApplyTreeChanges(const std::map<std::int32_t, std::int64_t>& deltaPerScore) {
    const auto changes = score_tree::Changes(deltaPerScore);
    auto change = changes.begin();
    for (std::size_t left = changes.size(); left > 0;) {
        const std::size_t count = std::min(kRowsPerStatement, left);
        auto add = writer->Query(TreeAddSql(count).c_str());
        for (std::size_t i = 0; i < count; ++i, ++change) {
            add->Bind(static_cast<int>(2 * i + 1), change->first).Bind(static_cast<int>(2 * i + 2), change->second);
        }
        add->Step();
        left -= count;
    }
}

std::optional<Ranking> SqliteScoreStore::RankOf(const std::string& token) {
    WaitForApplied();
    auto db = readers.Take();
    if (cache) {
        if (auto ranking = cache->Find(token, ReadVersion(*db))) return ranking;
    }
    // One read transaction: the place and the list come from the same snapshot.
    Transaction transaction(*db, "BEGIN");
    std::int32_t score = 0;
    std::int64_t tie = 0;
    bool hidden = false;
    {
        auto find = db->Query("SELECT score, tie, hidden FROM scores WHERE token = ?1");
        find->Bind(1, token);
        if (!find->Step()) return std::nullopt;
        score = static_cast<std::int32_t>(find->Int(0));
        tie = find->Int(1);
        hidden = find->Int(2) != 0;
    }
    Ranking ranking;
    if (!hidden) {
        std::int64_t before = tie + 1;
        for (const std::int64_t node : score_tree::NodesAbove(score)) {
            auto count = db->Query("SELECT count FROM score_tree WHERE node = ?1");
            count->Bind(1, node);
            if (count->Step()) before += count->Int(0);
        }
        {
            auto base = db->Query("SELECT base FROM score_ties WHERE score = ?1");
            base->Bind(1, score);
            if (base->Step()) before -= base->Int(0);
        }
        {
            auto hiddenAhead = db->Query("SELECT COUNT(*) FROM scores WHERE score = ?1 AND tie < ?2 AND hidden = 1");
            hiddenAhead->Bind(1, score).Bind(2, tie);
            if (hiddenAhead->Step()) before -= hiddenAhead->Int(0);
        }
        ranking.place = before;
    }
    ranking.topTen = ReadTopTen(*db, "");
    transaction.Commit();
    return ranking;
}

std::vector<ScoreRecord> SqliteScoreStore::TopTen(const std::string& savedSince) {
    WaitForApplied();
    auto db = readers.Take();
    return ReadTopTen(*db, savedSince);
}

std::vector<ScoreRecord> SqliteScoreStore::ReadTopTen(SqliteConnection& db, const std::string& savedSince) {
    // All time walks the ranking index; a period reads only its own records by time.
    auto query = savedSince.empty()
                     ? db.Query("SELECT name, age, buddy_name, buddy_type, score FROM scores "
                                "WHERE hidden = 0 ORDER BY score DESC, tie LIMIT 10")
                     : db.Query("SELECT name, age, buddy_name, buddy_type, score FROM scores INDEXED BY scores_by_time "
                                "WHERE saved_at >= ?1 AND hidden = 0 ORDER BY score DESC, tie LIMIT 10");
    if (!savedSince.empty()) query->Bind(1, savedSince);
    std::vector<ScoreRecord> records;
    while (query->Step()) {
        records.push_back(
            {query->Text(0), query->Text(1), query->Text(2), query->Text(3), static_cast<std::int32_t>(query->Int(4))});
    }
    return records;
}

void SqliteScoreStore::ProbeWrite(WriteDone done) {
    committer.Write(
        [this] {
            CheckStillOurs();
            if (journal) {
                CheckJournal();
                // Also retries what the applier could not commit, so a store that recovers heals.
                if (!ApplyJournaled()) {
                    std::lock_guard lock(applyMutex);
                    throw StoreError(applyFailure);
                }
            }
            Transaction transaction(*writer, "BEGIN IMMEDIATE");
            WriteHealthRow(*writer);
            transaction.Commit();
            CheckStillOurs();
        },
        std::move(done));
}

HideOutcome SqliteScoreStore::SetHidden(const std::string& token, bool hidden) {
    HideOutcome outcome = HideOutcome::Changed;
    committer.RunAndWait([&] {
        CheckStillOurs();
        Transaction transaction(*writer, "BEGIN IMMEDIATE");
        std::int32_t score = 0;
        {
            auto update =
                writer->Query("UPDATE scores SET hidden = ?2 WHERE token = ?1 AND hidden <> ?2 RETURNING score");
            update->Bind(1, token).Bind(2, hidden ? 1 : 0);
            if (!update->Step()) {
                auto exists = writer->Query("SELECT 1 FROM scores WHERE token = ?1");
                exists->Bind(1, token);
                outcome = exists->Step() ? HideOutcome::Unchanged : HideOutcome::NotFound;
                return;
            }
            score = static_cast<std::int32_t>(update->Int(0));
        }
        ApplyTreeChanges({{score, hidden ? -1 : 1}});
        NextVersion();
        transaction.Commit();
        // The writer commits without a sync of its own while it applies journaled saves.
        if (journal) SyncStore();
        CheckStillOurs();
    });
    return outcome;
}

std::vector<StoredRecord> SqliteScoreStore::Recent(int count) {
    auto db = readers.Take();
    static const std::string sql = std::string("SELECT ") + kStoredColumns + " FROM scores ORDER BY id DESC LIMIT ?1";
    auto query = db->Query(sql.c_str());
    query->Bind(1, count);
    std::vector<StoredRecord> records;
    while (query->Step()) records.push_back(ReadStored(*query));
    return records;
}

void SqliteScoreStore::Export(const std::function<void(const StoredRecord&)>& each) {
    auto db = readers.Take();
    Transaction transaction(*db, "BEGIN");
    static const std::string sql = std::string("SELECT ") + kStoredColumns + " FROM scores ORDER BY id";
    {
        auto query = db->Query(sql.c_str());
        while (query->Step()) each(ReadStored(*query));
    }
    transaction.Commit();
}

std::int64_t SqliteScoreStore::RemoveSavedBefore(const std::string& cutoff) {
    std::int64_t removed = 0;
    committer.RunAndWait([&] {
        CheckStillOurs();
        Transaction transaction(*writer, "BEGIN IMMEDIATE");
        std::vector<std::int32_t> scores;
        {
            auto old = writer->Query("SELECT DISTINCT score FROM scores WHERE saved_at < ?1 ORDER BY score");
            old->Bind(1, cutoff);
            while (old->Step()) scores.push_back(static_cast<std::int32_t>(old->Int(0)));
        }
        std::map<std::int32_t, std::int64_t> delta;
        for (const std::int32_t score : scores) {
            std::int64_t next = 0;
            {
                auto ties = writer->Query("SELECT count FROM score_ties WHERE score = ?1");
                ties->Bind(1, score);
                if (ties->Step()) next = ties->Int(0);
            }
            // Every old record goes, also one saved (or imported) after a newer one of its score.
            std::int64_t lastRemoved = -1;
            {
                auto remove =
                    writer->Query("DELETE FROM scores WHERE score = ?1 AND saved_at < ?2 RETURNING tie, hidden");
                remove->Bind(1, score).Bind(2, cutoff);
                while (remove->Step()) {
                    ++removed;
                    lastRemoved = std::max(lastRemoved, remove->Int(0));
                    if (remove->Int(1) == 0) --delta[score];
                }
            }
            std::int64_t firstKept = next;
            std::int64_t kept = 0;
            {
                auto left = writer->Query("SELECT MIN(tie), COUNT(*) FROM scores WHERE score = ?1");
                left->Bind(1, score);
                left->Step();
                if (!left->IsNull(0)) firstKept = left->Int(0);
                kept = left->Int(1);
            }
            // Places count ties from the base, so the kept ties must run without a gap up to the
            // next one: old records in front only move the base; a gap among them closes up,
            // each record keeping its order.
            if (kept > 0 && lastRemoved > firstKept) {
                auto flip = writer->Query("UPDATE scores SET tie = -1 - tie WHERE score = ?1");
                flip->Bind(1, score);
                flip->Step();
                auto close = writer->Query(
                    "UPDATE scores SET tie = kept.tie FROM (SELECT id, ?2 - ROW_NUMBER() OVER (ORDER BY tie) AS tie "
                    "FROM scores WHERE score = ?1) AS kept WHERE scores.id = kept.id");
                close->Bind(1, score).Bind(2, next);
                close->Step();
                firstKept = next - kept;
            }
            {
                auto base = writer->Query("UPDATE score_ties SET base = max(base, ?2) WHERE score = ?1");
                base->Bind(1, score).Bind(2, firstKept);
                base->Step();
            }
        }
        ApplyTreeChanges(delta);
        if (removed > 0) NextVersion();
        transaction.Commit();
        if (journal) SyncStore();
        CheckStillOurs();
    });
    return removed;
}

void SqliteScoreStore::Drain() {
    if (journalWriter) {
        journalWriter->Drain();
        ApplyEverything();
    }
    committer.Drain();
}

void SqliteScoreStore::Backup(const std::string& destination) {
    if (std::filesystem::exists(destination)) throw StoreError(destination + " already exists; give a new file");
    // Written beside the destination and linked into place at the end: a half-made copy never
    // bears its name, and a file that appeared there meanwhile is not overwritten.
    const std::string partial = destination + ".partial-" + std::to_string(getpid());
    std::filesystem::remove(partial);
    int result = SQLITE_OK;
    {
        auto source = readers.Take();
        SqliteConnection target(partial);
        sqlite3_backup* backup = sqlite3_backup_init(target.Handle(), "main", source->Handle(), "main");
        if (!backup) throw StoreError("sqlite backup: " + std::string(sqlite3_errmsg(target.Handle())));
        // All pages in one step: one read snapshot, which saves made meanwhile never disturb
        // (copying a few pages at a time starts again after every commit, and so never ends).
        for (int attempt = 0; attempt < 100; ++attempt) {
            result = sqlite3_backup_step(backup, -1);
            if (result != SQLITE_BUSY && result != SQLITE_LOCKED) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        sqlite3_backup_finish(backup);
    }
    if (result != SQLITE_DONE) {
        std::filesystem::remove(partial);
        throw StoreError("sqlite backup: " + std::string(sqlite3_errstr(result)));
    }
    const bool linked = link(partial.c_str(), destination.c_str()) == 0;
    const int linkError = errno;
    std::filesystem::remove(partial);
    if (!linked) throw StoreError("cannot name the copy " + destination + ": " + std::strerror(linkError));
}

} // namespace tq
