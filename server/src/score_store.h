#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "score_record.h"

namespace tq {

// The ten best records and one record's place, read from one consistent state of the store.
struct Ranking {
  std::vector<ScoreRecord> topTen;
  std::int64_t place = 0;
};

// The store could not do its work (database gone, disk full); not the client's fault.
class StoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Order: higher score first, equal scores by earlier save first. Safe to call from many threads.
class ScoreStore {
public:
  virtual ~ScoreStore() = default;

  // Returns only once the record is durable.
  virtual void Save(const std::string& token, const ScoreRecord& record) = 0;
  // Empty when no record has this token.
  virtual std::optional<Ranking> RankOf(const std::string& token) = 0;
  virtual std::vector<ScoreRecord> TopTen() = 0;
  // Throws StoreError when the store cannot be reached.
  virtual void Ping() = 0;
};

}  // namespace tq
