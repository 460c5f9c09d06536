#include "postgres_score_store.h"

#include "scoped_transaction.h"
#include "score_tree.h"

namespace tq {
namespace {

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
  saved_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX IF NOT EXISTS scores_in_order ON scores (score DESC, tie);
CREATE TABLE IF NOT EXISTS score_ties (score INTEGER PRIMARY KEY, count BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS score_tree (node BIGINT PRIMARY KEY, count BIGINT NOT NULL);
)";

constexpr int kAttempts = 5;

using Transaction = ScopedTransaction<PostgresConnection>;

std::string ArrayLiteral(const std::vector<std::int64_t>& values) {
  std::string text = "{";
  for (const auto value : values) {
    if (text.size() > 1) text += ',';
    text += std::to_string(value);
  }
  return text + "}";
}

}  // namespace

PostgresScoreStore::PostgresScoreStore(const std::string& conninfo, int connections) {
  auto first = std::make_unique<PostgresConnection>(conninfo);
  {
    // Processes starting together must not race each other creating the tables.
    Transaction transaction(*first, "BEGIN");
    first->Exec("SELECT pg_advisory_xact_lock(7031234)");
    first->ExecScript(kSchema);
    transaction.Commit();
  }
  pool_.Add(std::move(first));
  for (int i = 1; i < connections; ++i) pool_.Add(std::make_unique<PostgresConnection>(conninfo));
}

void PostgresScoreStore::Save(const std::string& token, const ScoreRecord& record) {
  auto db = pool_.Take();
  db->EnsureOpen();
  const std::string score = std::to_string(record.score);
  for (int attempt = 1;; ++attempt) {
    try {
      Transaction transaction(*db, "BEGIN");
      // The tie row lock orders concurrent saves of one score; tree rows are taken in
      // ascending node order by every save, so two saves never wait on each other in a circle.
      const auto count = db->Exec(
          "INSERT INTO score_ties (score, count) VALUES ($1, 1) "
          "ON CONFLICT (score) DO UPDATE SET count = score_ties.count + 1 RETURNING count",
          {score});
      const std::string tie = std::to_string(count.Int(0, 0) - 1);
      db->Exec(
          "INSERT INTO scores (token, name, age, buddy_name, buddy_type, score, tie) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7)",
          {token, record.name, record.age, record.buddyName, record.buddyType, score, tie});
      db->Exec(
          "INSERT INTO score_tree (node, count) SELECT node, 1 FROM unnest($1::bigint[]) AS node ORDER BY node "
          "ON CONFLICT (node) DO UPDATE SET count = score_tree.count + 1",
          {ArrayLiteral(score_tree::NodesToAdd(record.score))});
      transaction.Commit();
      return;
    } catch (const PostgresRetry&) {
      if (attempt == kAttempts) throw StoreError("PostgreSQL: save kept failing on lock conflicts");
    }
  }
}

std::optional<Ranking> PostgresScoreStore::RankOf(const std::string& token) {
  auto db = pool_.Take();
  db->EnsureOpen();
  // One snapshot: the place and the list agree even while other processes save.
  Transaction transaction(*db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  const auto found = db->Exec("SELECT score, tie FROM scores WHERE token = $1", {token});
  if (found.Rows() == 0) return std::nullopt;
  const auto score = static_cast<std::int32_t>(found.Int(0, 0));
  const auto higher = db->Exec("SELECT COALESCE(SUM(count), 0) FROM score_tree WHERE node = ANY($1::bigint[])",
                               {ArrayLiteral(score_tree::NodesAbove(score))});
  Ranking ranking;
  ranking.place = higher.Int(0, 0) + found.Int(0, 1) + 1;
  ranking.topTen = ReadTopTen(*db);
  transaction.Commit();
  return ranking;
}

std::vector<ScoreRecord> PostgresScoreStore::TopTen() {
  auto db = pool_.Take();
  db->EnsureOpen();
  return ReadTopTen(*db);
}

std::vector<ScoreRecord> PostgresScoreStore::ReadTopTen(PostgresConnection& db) {
  const auto rows = db.Exec(
      "SELECT name, age, buddy_name, buddy_type, score FROM scores ORDER BY score DESC, tie LIMIT 10");
  std::vector<ScoreRecord> records;
  for (int row = 0; row < rows.Rows(); ++row) {
    records.push_back({rows.Text(row, 0), rows.Text(row, 1), rows.Text(row, 2), rows.Text(row, 3),
                       static_cast<std::int32_t>(rows.Int(row, 4))});
  }
  return records;
}

void PostgresScoreStore::Ping() {
  auto db = pool_.Take();
  db->EnsureOpen();
  db->Exec("SELECT 1");
}

}  // namespace tq
