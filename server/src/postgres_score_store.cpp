/*
 * Keeps scores in PostgreSQL so that a record's place can be worked out without counting all the
 * records above it. Records of one score are ordered by their tie, score_tree holds counts of
 * visible records, and base marks where the remaining ties of a score begin. Writes go through the
 * committer on the writer connection and change these tables in one transaction, with a new
 * version when places change. Ordinary reads use pooled connections; RankOf first tries the
 * ranking in memory, if there is one, comparing versions to know whether it is current.
 */
#include "postgres_score_store.h"

#include <set>

#include <nlohmann/json.hpp>

#include "save_batch.h"
#include "scoped_transaction.h"
#include "score_tree.h"

namespace tq {
namespace {

// The same rows as the SQLite store; see there for how tie and base give a record its place.
constexpr const char* kSchema = R"(
SET client_min_messages = warning;
CREATE TABLE IF NOT EXISTS scores (
    id BIGSERIAL PRIMARY KEY,
    token TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    age TEXT NOT NULL,
    buddy_name TEXT NOT NULL,
    buddy_type TEXT NOT NULL,
    score INTEGER NOT NULL,
    tie BIGINT NOT NULL,
    saved_at TIMESTAMPTZ NOT NULL DEFAULT now(),
    hidden BOOLEAN NOT NULL DEFAULT false
);
ALTER TABLE scores ADD COLUMN IF NOT EXISTS hidden BOOLEAN NOT NULL DEFAULT false;
CREATE UNIQUE INDEX IF NOT EXISTS scores_in_order ON scores (score DESC, tie);
CREATE INDEX IF NOT EXISTS scores_hidden ON scores (score, tie) WHERE hidden;
CREATE INDEX IF NOT EXISTS scores_by_time ON scores (saved_at);
CREATE TABLE IF NOT EXISTS score_ties (
    score INTEGER PRIMARY KEY,
    count BIGINT NOT NULL,
    base BIGINT NOT NULL DEFAULT 0
);
ALTER TABLE score_ties ADD COLUMN IF NOT EXISTS base BIGINT NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS score_tree (node BIGINT PRIMARY KEY, count BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS service_health (id INTEGER PRIMARY KEY, checked_at TIMESTAMPTZ NOT NULL);
CREATE TABLE IF NOT EXISTS score_version (id INTEGER PRIMARY KEY, version BIGINT NOT NULL);
INSERT INTO score_version (id, version) VALUES (1, 0) ON CONFLICT (id) DO NOTHING;
)";

// Taken last in every transaction that changes a place, after the tie and tree rows, so writers
// still take their locks in one order; it also puts the versions in commit order.
constexpr const char* kNextVersion = "UPDATE score_version SET version = version + 1 WHERE id = 1 RETURNING version";
constexpr const char* kReadVersion = "SELECT version FROM score_version WHERE id = 1";

constexpr const char* kWriteHealthRow = "INSERT INTO service_health (id, checked_at) VALUES (1, now()) "
                                        "ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at";

// ReadStored picks these columns by position, 0 to 7, so a change here must be made there too. The
// time becomes UTC text whatever the session's time zone.
constexpr const char* kStoredColumns =
    "token, name, age, buddy_name, buddy_type, score, "
    "to_char(saved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), hidden";

constexpr int kAttempts = 5;
constexpr std::size_t kMaxBatch = 512;

using Transaction = ScopedTransaction<PostgresConnection>;
using Json = nlohmann::json;

// The text form of a PostgreSQL array: 3 and 5 give {3,5}, and no values give {}, an empty array.
std::string ArrayLiteral(const std::vector<std::int64_t>& values) {
    std::string text = "{";
    for (const auto value : values) {
        if (text.size() > 1) text += ',';
        text += std::to_string(value);
    }
    return text + "}";
}

// Bytes that are not valid UTF-8 become the replacement character; by default dump would throw,
// and one bad name would fail its whole batch.
std::string JsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

StoredRecord ReadStored(const PostgresResult& rows, int row) {
    return {rows.Text(row, 0),
            {rows.Text(row, 1), rows.Text(row, 2), rows.Text(row, 3), rows.Text(row, 4),
             static_cast<std::int32_t>(rows.Int(row, 5))},
            rows.Text(row, 6),
            rows.Text(row, 7) == "t"};
}

// Rows of every node in ascending order, as every writer takes them.
void ApplyTreeChanges(PostgresConnection& db, const std::map<std::int32_t, std::int64_t>& deltaPerScore) {
    Json nodes = Json::array();
    for (const auto& [node, delta] : score_tree::Changes(deltaPerScore)) nodes.push_back({{"n", node}, {"d", delta}});
    if (nodes.empty()) return;
    // A node not yet stored starts at its change and an existing one adds it: 12 with a change of
    // -1 becomes 11. The database adds under the row lock, so changes by other processes are not
    // lost.
    db.Exec("INSERT INTO score_tree (node, count) "
            "SELECT n, d FROM json_to_recordset($1::json) AS t(n bigint, d bigint) ORDER BY n "
            "ON CONFLICT (node) DO UPDATE SET count = score_tree.count + excluded.count",
            {JsonText(nodes)});
}

} // namespace

// Runs read on a pooled connection, and once more when the failure turns out to be a lost
// connection. So read must be able to run twice and build its result afresh. Any other StoreError,
// and a failure of the second run, goes to the caller.
template <class Read>
auto PostgresScoreStore::WithReader(const Read& read) {
    auto db = readers.Take();
    db->EnsureOpen();
    try {
        return read(*db);
    } catch (const StoreError&) {
        if (!db->Broken()) throw;
    }
    db->EnsureOpen();
    return read(*db);
}

// The writer opens first and creates the tables, so the readers and the ranking loader find them.
// At least one reader is made even for a count of 0. Without rankFromMemory the cache stays null
// and places come from SQL.
PostgresScoreStore::PostgresScoreStore(const std::string& connection, int readerCount, bool rankFromMemory)
    : conninfo(connection), writer(OpenWriter(conninfo)),
      committer([this](std::vector<PendingSave>& batch) { CommitBatch(batch); }, kMaxBatch) {
    for (int i = 0; i < std::max(1, readerCount); ++i) readers.Add(std::make_unique<PostgresConnection>(conninfo));
    if (rankFromMemory) cache = std::make_unique<RankingCache>([this] { return LoadRankings(); });
}

// Builds the ranking for memory on a connection of its own, so a long load occupies neither the
// writer nor a pooled reader. The version and the rows come from one snapshot, which makes the
// version a true label for the rows.
RankingState PostgresScoreStore::LoadRankings() const {
    PostgresConnection db(conninfo);
    Transaction transaction(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    RankingState state;
    state.version = db.Exec(kReadVersion).Int(0, 0);
    // A cursor keeps the load's own memory small however many records there are.
    db.Exec("DECLARE ranked_rows NO SCROLL CURSOR FOR SELECT token, score, tie, hidden FROM scores");
    for (;;) {
        const auto rows = db.Exec("FETCH 10000 FROM ranked_rows");
        if (rows.Rows() == 0) break;
        for (int row = 0; row < rows.Rows(); ++row) {
            state.Add({rows.Text(row, 0),
                       static_cast<std::int32_t>(rows.Int(row, 1)),
                       rows.Int(row, 2),
                       rows.Text(row, 3) == "t",
                       {}});
        }
    }
    db.Exec("CLOSE ranked_rows");
    const auto bases = db.Exec("SELECT score, base FROM score_ties WHERE base <> 0");
    for (int row = 0; row < bases.Rows(); ++row) {
        state.groups[static_cast<std::int32_t>(bases.Int(row, 0))].base = bases.Int(row, 1);
    }
    const auto top = db.Exec("SELECT name, age, buddy_name, buddy_type, score, tie FROM scores "
                             "WHERE NOT hidden ORDER BY score DESC, tie LIMIT 10");
    for (int row = 0; row < top.Rows(); ++row) {
        const auto score = static_cast<std::int32_t>(top.Int(row, 4));
        state.topTen.push_back(
            {score, top.Int(row, 5), {top.Text(row, 0), top.Text(row, 1), top.Text(row, 2), top.Text(row, 3), score}});
    }
    // The cursor has no ORDER BY, so rows arrive in no set order and this waits until all are in.
    state.SortHiddenTies();
    transaction.Commit();
    return state;
}

std::unique_ptr<PostgresConnection> PostgresScoreStore::OpenWriter(const std::string& conninfo) {
    auto db = std::make_unique<PostgresConnection>(conninfo);
    try {
        // Processes starting together must not race each other creating the tables.
        Transaction transaction(*db, "BEGIN");
        db->Exec("SELECT pg_advisory_xact_lock(7031234)");
        db->ExecScript(kSchema);
        db->Exec(kWriteHealthRow);
        transaction.Commit();
    } catch (const StoreError& error) {
        throw StoreError(std::string("cannot write to the PostgreSQL database: ") + error.what());
    }
    return db;
}

// Runs transaction again only after a deadlock or serialisation failure, up to kAttempts runs in
// all; other errors leave at once. Whatever the function sets outside itself must be set afresh on
// each run, as CommitBatch does with the outcomes and RemoveSavedBefore with its count.
void PostgresScoreStore::WithRetry(const std::function<void()>& transaction) {
    writer->EnsureOpen();
    for (int attempt = 1;; ++attempt) {
        try {
            transaction();
            return;
        } catch (const PostgresRetry&) {
            if (attempt == kAttempts) throw StoreError("PostgreSQL: a write kept failing on lock conflicts");
        }
    }
}

void PostgresScoreStore::Save(StoredRecord record, SaveDone done) {
    committer.Submit({std::move(record), std::move(done)});
}

void PostgresScoreStore::CommitBatch(std::vector<PendingSave>& batch) {
    WithRetry([&] {
        // A previous attempt may have marked duplicates, so each attempt decides afresh.
        for (auto& save : batch) save.outcome = SaveOutcome::Stored;
        Transaction transaction(*writer, "BEGIN");
        Json tokens = Json::array();
        for (const auto& save : batch) tokens.push_back(save.record.token);
        const auto existing = writer->Exec(
            "SELECT token FROM scores WHERE token IN (SELECT json_array_elements_text($1::json))", {JsonText(tokens)});
        std::set<std::string> known;
        for (int row = 0; row < existing.Rows(); ++row) known.insert(existing.Text(row, 0));
        for (auto& save : batch) {
            if (known.count(save.record.token)) save.outcome = SaveOutcome::Duplicate;
        }
        // Two saves of one new token in the same batch are not in the table yet, so the query
        // above cannot find them; the UNIQUE constraint would then fail the insert for all.
        MarkRepeatedTokens(batch);

        // Tie rows in ascending score order, then tree rows in ascending node order: every
        // writer of every process takes its locks in this one order.
        const auto perScore = NewPerScore(batch);
        std::map<std::int32_t, std::int64_t> firstTie;
        if (!perScore.empty()) {
            Json groups = Json::array();
            for (const auto& [score, count] : perScore) groups.push_back({{"s", score}, {"k", count}});
            // score_ties.count is the next free tie of a score. Raising it locks the row until the
            // transaction ends, so no other process can be given the same ties.
            const auto ties = writer->Exec(
                "INSERT INTO score_ties (score, count) "
                "SELECT s, k FROM json_to_recordset($1::json) AS g(s integer, k bigint) ORDER BY s "
                "ON CONFLICT (score) DO UPDATE SET count = score_ties.count + excluded.count RETURNING score, count",
                {JsonText(groups)});
            for (int row = 0; row < ties.Rows(); ++row) {
                const auto score = static_cast<std::int32_t>(ties.Int(row, 0));
                // With 5 ties given out and 3 new saves the count returns as 8, so the first new
                // tie is 8 - 3 = 5 and the batch has 5, 6 and 7 to use.
                firstTie[score] = ties.Int(row, 1) - perScore.at(score);
            }
        }
        const std::vector<std::int64_t> tieOf = AssignTies(batch, firstTie);
        Json rows = Json::array();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (batch[i].outcome != SaveOutcome::Stored) continue;
            const StoredRecord& stored = batch[i].record;
            // An empty savedAt goes as JSON null, which the insert replaces with now(), the start
            // of the transaction, so such records of one batch share a time.
            rows.push_back({{"token", stored.token},
                            {"name", stored.record.name},
                            {"age", stored.record.age},
                            {"buddy_name", stored.record.buddyName},
                            {"buddy_type", stored.record.buddyType},
                            {"score", stored.record.score},
                            {"tie", tieOf[i]},
                            {"saved_at", stored.savedAt.empty() ? Json(nullptr) : Json(stored.savedAt)},
                            {"hidden", stored.hidden}});
        }
        if (!rows.empty()) {
            // One JSON parameter carries every row: values stay out of the SQL text.
            writer->Exec(
                "INSERT INTO scores (token, name, age, buddy_name, buddy_type, score, tie, saved_at, hidden) "
                "SELECT token, name, age, buddy_name, buddy_type, score, tie, COALESCE(saved_at, now()), hidden "
                "FROM json_to_recordset($1::json) AS r(token text, name text, age text, buddy_name text, "
                "buddy_type text, score integer, tie bigint, saved_at timestamptz, hidden boolean)",
                {JsonText(rows)});
        }
        // Hidden records take a tie but are not counted in the tree, so RankOf has to subtract
        // only those hidden within its own score.
        ApplyTreeChanges(*writer, VisiblePerScore(batch));
        std::vector<RankedRecord> ranked;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (batch[i].outcome != SaveOutcome::Stored) continue;
            const StoredRecord& stored = batch[i].record;
            ranked.push_back({stored.token, stored.record.score, tieOf[i], stored.hidden, stored.record});
        }
        // A batch of duplicates alone changes no place and leaves the version as it is; 0 marks
        // that.
        const std::int64_t version = ranked.empty() ? 0 : writer->Exec(kNextVersion).Int(0, 0);
        transaction.Commit();
        // Told after the commit, so a record that was rolled back does not reach the ranking in
        // memory.
        if (cache && version > 0) cache->Committed(version, std::move(ranked));
    });
}

// Gives nullopt for an unknown token. A hidden record gets the top ten but no computed place.
std::optional<Ranking> PostgresScoreStore::RankOf(const std::string& token) {
    return WithReader([&](PostgresConnection& db) -> std::optional<Ranking> {
        // One small read tells whether the copy in memory is the store as it stands.
        if (cache) {
            if (auto ranking = cache->Find(token, db.Exec(kReadVersion).Int(0, 0))) return ranking;
        }
        // One snapshot: the place and the list agree even while other processes save.
        Transaction transaction(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        const auto found = db.Exec("SELECT score, tie, hidden FROM scores WHERE token = $1", {token});
        if (found.Rows() == 0) return std::nullopt;
        Ranking ranking;
        if (found.Text(0, 2) != "t") {
            const auto score = static_cast<std::int32_t>(found.Int(0, 0));
            const auto counts =
                db.Exec("SELECT (SELECT COALESCE(SUM(count), 0) FROM score_tree WHERE node = ANY($1::bigint[])), "
                        "(SELECT COALESCE(MAX(base), 0) FROM score_ties WHERE score = $2), "
                        "(SELECT COUNT(*) FROM scores WHERE score = $2 AND tie < $3 AND hidden)",
                        {ArrayLiteral(score_tree::NodesAbove(score)), found.Text(0, 0), found.Text(0, 1)});
            // Visible records with a higher score, plus the record's position among the ties still
            // kept, less the hidden ones before it. With 7 above, tie 5, base 2 and 1 hidden, the
            // place is 7 + 5 - 2 - 1 + 1 = 10.
            ranking.place = counts.Int(0, 0) + found.Int(0, 1) - counts.Int(0, 1) - counts.Int(0, 2) + 1;
        }
        ranking.topTen = ReadTopTen(db, "");
        transaction.Commit();
        return ranking;
    });
}

std::vector<ScoreRecord> PostgresScoreStore::TopTen(const std::string& savedSince) {
    return WithReader([&](PostgresConnection& db) { return ReadTopTen(db, savedSince); });
}

// Opens no transaction of its own, so RankOf gets the list from the same snapshot as the place. An
// empty savedSince means no time limit; of equal scores the lower tie comes first.
std::vector<ScoreRecord> PostgresScoreStore::ReadTopTen(PostgresConnection& db, const std::string& savedSince) {
    const auto rows =
        savedSince.empty()
            ? db.Exec("SELECT name, age, buddy_name, buddy_type, score FROM scores "
                      "WHERE NOT hidden ORDER BY score DESC, tie LIMIT 10")
            : db.Exec("SELECT name, age, buddy_name, buddy_type, score FROM scores "
                      "WHERE saved_at >= $1::timestamptz AND NOT hidden ORDER BY score DESC, tie LIMIT 10",
                      {savedSince});
    std::vector<ScoreRecord> records;
    for (int row = 0; row < rows.Rows(); ++row) {
        records.push_back({rows.Text(row, 0), rows.Text(row, 1), rows.Text(row, 2), rows.Text(row, 3),
                           static_cast<std::int32_t>(rows.Int(row, 4))});
    }
    return records;
}

// Goes the way of a save, through the committer and the writer, so it tests what a save depends
// on; a read could succeed on a database that takes no writes.
void PostgresScoreStore::ProbeWrite(WriteDone done) {
    committer.Write(
        [this] {
            WithRetry([&] {
                Transaction transaction(*writer, "BEGIN");
                writer->Exec(kWriteHealthRow);
                transaction.Commit();
            });
        },
        std::move(done));
}

HideOutcome PostgresScoreStore::SetHidden(const std::string& token, bool hidden) {
    HideOutcome outcome = HideOutcome::Changed;
    committer.RunAndWait([&] {
        WithRetry([&] {
            Transaction transaction(*writer, "BEGIN");
            // Matching only a row whose flag differs keeps a repeated call from adjusting the tree
            // twice.
            const auto updated =
                writer->Exec("UPDATE scores SET hidden = $2 WHERE token = $1 AND hidden <> $2 RETURNING score",
                             {token, hidden ? "true" : "false"});
            if (updated.Rows() == 0) {
                const auto exists = writer->Exec("SELECT 1 FROM scores WHERE token = $1", {token});
                outcome = exists.Rows() > 0 ? HideOutcome::Unchanged : HideOutcome::NotFound;
                return;
            }
            outcome = HideOutcome::Changed;
            // Hiding takes one visible record off its score and unhiding puts it back; the tie is
            // untouched, so the record returns to its position.
            ApplyTreeChanges(*writer, {{static_cast<std::int32_t>(updated.Int(0, 0)), hidden ? -1 : 1}});
            // The cache is not handed this change; the new version is what shows that its copy is
            // behind.
            writer->Exec(kNextVersion);
            transaction.Commit();
        });
    });
    return outcome;
}

// Newest by insertion, not by saved_at: an old record that was just imported counts as recent.
std::vector<StoredRecord> PostgresScoreStore::Recent(int count) {
    static const std::string sql = std::string("SELECT ") + kStoredColumns + " FROM scores ORDER BY id DESC LIMIT $1";
    return WithReader([&](PostgresConnection& db) {
        const auto rows = db.Exec(sql.c_str(), {std::to_string(count)});
        std::vector<StoredRecord> records;
        for (int row = 0; row < rows.Rows(); ++row) records.push_back(ReadStored(rows, row));
        return records;
    });
}

// Does not use WithReader, because a second run after a lost connection would pass the callback
// rows it has already had. The reader and its snapshot are held while the callback runs.
void PostgresScoreStore::Export(const std::function<void(const StoredRecord&)>& each) {
    auto db = readers.Take();
    db->EnsureOpen();
    // A cursor keeps memory flat however many records there are.
    Transaction transaction(*db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    static const std::string declare =
        std::string("DECLARE export_rows NO SCROLL CURSOR FOR SELECT ") + kStoredColumns + " FROM scores ORDER BY id";
    db->Exec(declare.c_str());
    for (;;) {
        const auto rows = db->Exec("FETCH 1000 FROM export_rows");
        if (rows.Rows() == 0) break;
        for (int row = 0; row < rows.Rows(); ++row) each(ReadStored(rows, row));
    }
    db->Exec("CLOSE export_rows");
    transaction.Commit();
}

// Deletes old records score by score and repairs what RankOf relies on: the kept ties of a score
// run from base up to the next free tie without a gap.
std::int64_t PostgresScoreStore::RemoveSavedBefore(const std::string& cutoff) {
    std::int64_t removed = 0;
    committer.RunAndWait([&] {
        WithRetry([&] {
            removed = 0;
            Transaction transaction(*writer, "BEGIN");
            const auto old = writer->Exec(
                "SELECT DISTINCT score FROM scores WHERE saved_at < $1::timestamptz ORDER BY score", {cutoff});
            std::vector<std::int64_t> scores;
            for (int row = 0; row < old.Rows(); ++row) scores.push_back(old.Int(row, 0));
            if (scores.empty()) return;
            // Tie rows first and in ascending order, as a save takes them.
            writer->Exec("SELECT score FROM score_ties WHERE score = ANY($1::integer[]) ORDER BY score FOR UPDATE",
                         {ArrayLiteral(scores)});
            std::map<std::int32_t, std::int64_t> delta;
            for (const std::int64_t score : scores) {
                const std::string scoreText = std::to_string(score);
                const auto next = writer->Exec("SELECT count FROM score_ties WHERE score = $1", {scoreText});
                const std::int64_t nextTie = next.Rows() > 0 ? next.Int(0, 0) : 0;
                // Every old record goes, also one saved (or imported) after a newer one of its score.
                const auto gone = writer->Exec(
                    "DELETE FROM scores WHERE score = $1 AND saved_at < $2::timestamptz RETURNING tie, hidden",
                    {scoreText, cutoff});
                // Ties start at 0, so -1 stands for nothing removed.
                std::int64_t lastRemoved = -1;
                for (int row = 0; row < gone.Rows(); ++row) {
                    ++removed;
                    lastRemoved = std::max<std::int64_t>(lastRemoved, gone.Int(row, 0));
                    if (gone.Text(row, 1) != "t") --delta[static_cast<std::int32_t>(score)];
                }
                const auto left = writer->Exec("SELECT MIN(tie), COUNT(*) FROM scores WHERE score = $1", {scoreText});
                const std::int64_t kept = left.Int(0, 1);
                // With no record left, base moves up to the next free tie, so the next save of
                // this score is again the first of its ties.
                std::int64_t firstKept = kept > 0 ? left.Int(0, 0) : nextTie;
                // As in the SQLite store: the kept ties must run without a gap up to the next one.
                if (kept > 0 && lastRemoved > firstKept) {
                    // The unique index on score and tie is checked row by row, so shifting ties
                    // directly could collide; negative values are out of the way. With ties 4 to 8
                    // and 4 and 6 removed, 5, 7 and 8 become -6, -8 and -9.
                    writer->Exec("UPDATE scores SET tie = -1 - tie WHERE score = $1", {scoreText});
                    // The negated ties sort backwards, so row 1 is the last record. With 9 as the
                    // next tie, -9, -8 and -6 become 8, 7 and 6: the order is kept, and the first
                    // kept tie is 9 - 3 = 6.
                    writer->Exec(
                        "UPDATE scores SET tie = kept.tie FROM (SELECT id, $2::bigint - ROW_NUMBER() OVER "
                        "(ORDER BY tie) AS tie FROM scores WHERE score = $1) AS kept WHERE scores.id = kept.id",
                        {scoreText, std::to_string(nextTie)});
                    firstKept = nextTie - kept;
                }
                // GREATEST keeps base from moving back. When only the oldest went, such as 4 and 5
                // out of 4 to 8, no renumbering is needed and base becomes 6.
                writer->Exec("UPDATE score_ties SET base = GREATEST(base, $2) WHERE score = $1",
                             {scoreText, std::to_string(firstKept)});
            }
            ApplyTreeChanges(*writer, delta);
            if (removed > 0) writer->Exec(kNextVersion);
            transaction.Commit();
        });
    });
    return removed;
}

void PostgresScoreStore::Drain() { committer.Drain(); }

} // namespace tq
