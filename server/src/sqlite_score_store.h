#pragma once

#include <string>

#include "connection_pool.h"
#include "score_store.h"
#include "sqlite_connection.h"

namespace tq {

struct SqliteOptions {
  std::string path;
  int connections = 4;
  // Off only for bulk loads in benchmarks: without it an acknowledged save can be lost.
  bool syncEveryCommit = true;
};

// One file in WAL mode. Each save is one transaction that also keeps the tie counts and
// the score tree in step with the records.
class SqliteScoreStore : public ScoreStore {
public:
  explicit SqliteScoreStore(const SqliteOptions& options);

  void Save(const std::string& token, const ScoreRecord& record) override;
  std::optional<Ranking> RankOf(const std::string& token) override;
  std::vector<ScoreRecord> TopTen() override;
  void Ping() override;

private:
  std::unique_ptr<SqliteConnection> Open(const SqliteOptions& options);
  static std::vector<ScoreRecord> ReadTopTen(SqliteConnection& db);

  ConnectionPool<SqliteConnection> pool_;
};

}  // namespace tq
