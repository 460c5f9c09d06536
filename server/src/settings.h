#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tq {

struct Settings {
  std::string bind = "127.0.0.1";
  int port = 8080;
  std::string sqlitePath = "toothquest-scores.sqlite";
  std::string postgres;  // connection string; when set, PostgreSQL replaces SQLite
  std::string tlsCert;
  std::string tlsKey;
  std::size_t maxBodyBytes = 16384;
  std::size_t maxMemberChars = 100;
  int threads = 8;
};

// Flags first, then TQ_* environment variables, then defaults. Empty when the program should
// exit with exitCode (after --help, or a bad setting already reported on stderr).
std::optional<Settings> ParseSettings(int argc, char** argv, int& exitCode);

}  // namespace tq
