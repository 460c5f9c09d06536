#include "sqlite_score_store.h"

#include "scoped_transaction.h"
#include "score_tree.h"

namespace tq {
namespace {

// `tie` is the record's place among equal scores, counted at save time, so the rank of a
// record is the count of higher scores plus its tie plus one.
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
  saved_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE UNIQUE INDEX IF NOT EXISTS scores_in_order ON scores (score DESC, tie);
CREATE TABLE IF NOT EXISTS score_ties (score INTEGER PRIMARY KEY, count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS score_tree (node INTEGER PRIMARY KEY, count INTEGER NOT NULL);
)";

using Transaction = ScopedTransaction<SqliteConnection>;

}  // namespace

SqliteScoreStore::SqliteScoreStore(const SqliteOptions& options) {
  auto first = Open(options);
  {
    Transaction transaction(*first, "BEGIN IMMEDIATE");
    first->Exec(kSchema);
    transaction.Commit();
  }
  pool_.Add(std::move(first));
  for (int i = 1; i < options.connections; ++i) pool_.Add(Open(options));
}

std::unique_ptr<SqliteConnection> SqliteScoreStore::Open(const SqliteOptions& options) {
  auto db = std::make_unique<SqliteConnection>(options.path);
  db->Exec("PRAGMA busy_timeout = 10000");
  db->Exec("PRAGMA journal_mode = WAL");
  db->Exec(options.syncEveryCommit ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
  db->Exec("PRAGMA mmap_size = 1073741824");
  return db;
}

void SqliteScoreStore::Save(const std::string& token, const ScoreRecord& record) {
  auto db = pool_.Take();
  Transaction transaction(*db, "BEGIN IMMEDIATE");
  std::int64_t tie = 0;
  {
    auto count = db->Query(
        "INSERT INTO score_ties (score, count) VALUES (?1, 1) "
        "ON CONFLICT (score) DO UPDATE SET count = count + 1 RETURNING count");
    count->Bind(1, record.score);
    if (!count->Step()) throw StoreError("sqlite: no tie count returned");
    tie = count->Int(0) - 1;
  }
  {
    auto insert = db->Query(
        "INSERT INTO scores (token, name, age, buddy_name, buddy_type, score, tie) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert->Bind(1, token).Bind(2, record.name).Bind(3, record.age).Bind(4, record.buddyName);
    insert->Bind(5, record.buddyType).Bind(6, record.score).Bind(7, tie);
    insert->Step();
  }
  for (const std::int64_t node : score_tree::NodesToAdd(record.score)) {
    auto add = db->Query(
        "INSERT INTO score_tree (node, count) VALUES (?1, 1) "
        "ON CONFLICT (node) DO UPDATE SET count = count + 1");
    add->Bind(1, node);
    add->Step();
  }
  transaction.Commit();
}

std::optional<Ranking> SqliteScoreStore::RankOf(const std::string& token) {
  auto db = pool_.Take();
  // One read transaction: the place and the list come from the same snapshot.
  Transaction transaction(*db, "BEGIN");
  std::int32_t score = 0;
  std::int64_t tie = 0;
  {
    auto find = db->Query("SELECT score, tie FROM scores WHERE token = ?1");
    find->Bind(1, token);
    if (!find->Step()) return std::nullopt;
    score = static_cast<std::int32_t>(find->Int(0));
    tie = find->Int(1);
  }
  std::int64_t higher = 0;
  for (const std::int64_t node : score_tree::NodesAbove(score)) {
    auto count = db->Query("SELECT count FROM score_tree WHERE node = ?1");
    count->Bind(1, node);
    if (count->Step()) higher += count->Int(0);
  }
  Ranking ranking;
  ranking.place = higher + tie + 1;
  ranking.topTen = ReadTopTen(*db);
  transaction.Commit();
  return ranking;
}

std::vector<ScoreRecord> SqliteScoreStore::TopTen() {
  auto db = pool_.Take();
  return ReadTopTen(*db);
}

std::vector<ScoreRecord> SqliteScoreStore::ReadTopTen(SqliteConnection& db) {
  auto query = db.Query(
      "SELECT name, age, buddy_name, buddy_type, score FROM scores "
      "ORDER BY score DESC, tie LIMIT 10");
  std::vector<ScoreRecord> records;
  while (query->Step()) {
    records.push_back({query->Text(0), query->Text(1), query->Text(2), query->Text(3),
                       static_cast<std::int32_t>(query->Int(4))});
  }
  return records;
}

void SqliteScoreStore::Ping() {
  auto db = pool_.Take();
  auto query = db->Query("SELECT 1");
  query->Step();
}

}  // namespace tq
