#include "settings.h"

#include <CLI/CLI.hpp>

namespace tq {

std::optional<Settings> ParseSettings(int argc, char** argv, int& exitCode) {
  Settings settings;
  CLI::App app("toothquest-scores: stores game results and answers the top-ten board.\n"
               "Every flag can also be set by the environment variable shown beside it.");
  app.add_option("--bind", settings.bind, "Address to listen on")->envname("TQ_BIND")->capture_default_str();
  app.add_option("--port", settings.port, "TCP port; 0 picks a free one")
      ->envname("TQ_PORT")->check(CLI::Range(0, 65535))->capture_default_str();
  auto* sqlite = app.add_option("--sqlite", settings.sqlitePath, "SQLite database file (the default store)")
                     ->envname("TQ_SQLITE")->capture_default_str();
  auto* postgres = app.add_option("--postgres", settings.postgres,
                                  "PostgreSQL connection string, for example \"host=db dbname=scores user=scores\"; "
                                  "keep passwords in ~/.pgpass or PGPASSFILE, not here")
                       ->envname("TQ_POSTGRES");
  sqlite->excludes(postgres);
  app.add_option("--tls-cert", settings.tlsCert, "PEM certificate chain; with --tls-key serves HTTPS")
      ->envname("TQ_TLS_CERT")->check(CLI::ExistingFile);
  app.add_option("--tls-key", settings.tlsKey, "PEM private key for --tls-cert")
      ->envname("TQ_TLS_KEY")->check(CLI::ExistingFile);
  app.add_option("--max-body-bytes", settings.maxBodyBytes, "Largest save request body accepted")
      ->envname("TQ_MAX_BODY_BYTES")->check(CLI::Range(std::size_t{256}, std::size_t{1} << 20))->capture_default_str();
  app.add_option("--max-member-chars", settings.maxMemberChars, "Longest member value accepted, in characters")
      ->envname("TQ_MAX_MEMBER_CHARS")->check(CLI::Range(std::size_t{1}, std::size_t{10000}))->capture_default_str();
  app.add_option("--threads", settings.threads, "Worker threads; each open connection holds one")
      ->envname("TQ_THREADS")->check(CLI::Range(1, 1024))->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    exitCode = app.exit(error);
    return std::nullopt;
  }
  if (settings.tlsCert.empty() != settings.tlsKey.empty()) {
    std::cerr << "--tls-cert and --tls-key go together: give both for HTTPS, or neither\n";
    exitCode = 2;
    return std::nullopt;
  }
  return settings;
}

}  // namespace tq
