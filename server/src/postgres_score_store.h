#pragma once

#include <string>

#include "connection_pool.h"
#include "postgres_connection.h"
#include "score_store.h"

namespace tq {

// Same tables and rules as the SQLite store; several service processes may share one database.
class PostgresScoreStore : public ScoreStore {
public:
  PostgresScoreStore(const std::string& conninfo, int connections);

  void Save(const std::string& token, const ScoreRecord& record) override;
  std::optional<Ranking> RankOf(const std::string& token) override;
  std::vector<ScoreRecord> TopTen() override;
  void Ping() override;

private:
  static std::vector<ScoreRecord> ReadTopTen(PostgresConnection& db);

  ConnectionPool<PostgresConnection> pool_;
};

}  // namespace tq
