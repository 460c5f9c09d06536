#pragma once

#include <optional>
#include <string>

#include "http_server.h"
#include "score_service.h"

namespace tq {

// Serving is the default; the rest are tools run against the same store.
enum class Command { Serve, Hide, Unhide, List, Export, Import, Backup };

struct Settings {
    Command command = Command::Serve;
    std::string sqlitePath = "toothquest-scores.sqlite";
    std::string postgres; // connection string; when set, PostgreSQL replaces SQLite
    HttpOptions http;
    ServiceOptions service;
    std::string token; // admin hide, admin unhide
    int recent = 20;   // admin list
    std::string file;  // export --output, import FILE, backup DEST
};

// Flags first, then TQ_* environment variables, then defaults. Empty when the program should
// exit with exitCode (after --help, or a bad setting already reported on stderr).
std::optional<Settings> ParseSettings(int argc, char** argv, int& exitCode);

} // namespace tq
