/*
 * Turns the command line and the TQ_* environment variables into one Settings value, or into an
 * exit code when the program should stop. ParseSettings first ties each option to a field of a
 * local Settings, then parses, then makes the checks that need more than one option or a parser of
 * their own, and last picks the command. Defaults are whatever the fields hold when the options
 * are added. The tools are subcommands that share the store options with the service, and with no
 * subcommand the command stays Serve.
 */
#include "settings.h"

#include <CLI/CLI.hpp>

#include <regex>

namespace tq {
namespace {

// "+07:00", "-03:30", "+7" or "0", as minutes east of UTC.
std::optional<int> ParseUtcOffset(const std::string& text) {
    // The whole text must match: an optional sign, one or two hour digits, then optionally two
    // minute digits with or without a colon. "0330" and "330" both read as 3 hours 30, the latter
    // because the hours give back a digit so that two remain for the minutes. The digit limits
    // also keep std::stoi below from overflowing.
    static const std::regex form(R"(([+-]?)(\d{1,2})(?::?(\d{2}))?)");
    std::smatch match;
    if (!std::regex_match(text, match, form)) return std::nullopt;
    const int hours = std::stoi(match[2]);
    const int minutes = match[3].matched ? std::stoi(match[3]) : 0;
    if (hours > 14 || minutes > 59) return std::nullopt;
    // The sign goes on after hours and minutes are joined, so both count the same way: "-03:30" is
    // 3 * 60 + 30 = 210, then -210.
    const int offset = hours * 60 + minutes;
    return match[1] == "-" ? -offset : offset;
}

// The option writes straight into value, which must outlive the parse and must already hold its
// default, because capture_default_str copies the present value into the help text. The option is
// returned so that callers can chain a check and a group.
template <class T>
CLI::Option* Setting(CLI::App& app, const std::string& flag, T& value, const std::string& help,
                     const std::string& variable) {
    return app.add_option(flag, value, help)->envname(variable)->capture_default_str();
}

// Options of the store, given to the main program and to every tool alike.
void AddStoreOptions(CLI::App& app, Settings& settings) {
    auto* sqlite =
        Setting(app, "--sqlite", settings.sqlitePath, "SQLite database file (the default store)", "TQ_SQLITE");
    auto* postgres = app.add_option("--postgres", settings.postgres,
                                    "PostgreSQL connection string, for example \"host=db dbname=scores user=scores\"; "
                                    "keep passwords in ~/.pgpass or PGPASSFILE, not here")
                         ->envname("TQ_POSTGRES");
    // Naming both stores is a parse error. The default SQLite path does not count as given, so
    // --postgres alone passes.
    sqlite->excludes(postgres);
}

} // namespace

// Writes exitCode only on the paths that return nothing; on success it keeps the caller's value.
std::optional<Settings> ParseSettings(int argc, char** argv, int& exitCode) {
    Settings settings;
    HttpLimits& limits = settings.http.limits;
    ServiceOptions& service = settings.service;
    // Kept as text until parsing is done, since CLI11 has no check for its form; the default goes
    // through ParseUtcOffset like any other value and becomes 420 minutes.
    std::string utcOffset = "+07:00";
    CLI::App app("toothquest-scores: stores game results and answers the top-ten board.\n"
                 "Every flag can also be set by the environment variable shown beside it; sizes are in bytes,\n"
                 "times in seconds.");
    app.set_help_all_flag("--help-all", "Also show the options of every command");
    AddStoreOptions(app, settings);

    Setting(app, "--bind", settings.http.bind, "Address to listen on", "TQ_BIND");
    Setting(app, "--port", settings.http.port, "TCP port; 0 picks a free one", "TQ_PORT")->check(CLI::Range(0, 65535));
    // The check sees only that the file exists, not what it holds. An empty path is later read as
    // not given.
    app.add_option("--tls-cert", settings.http.tlsCert, "PEM certificate chain; with --tls-key serves HTTPS")
        ->envname("TQ_TLS_CERT")
        ->check(CLI::ExistingFile);
    app.add_option("--tls-key", settings.http.tlsKey, "PEM private key for --tls-cert")
        ->envname("TQ_TLS_KEY")
        ->check(CLI::ExistingFile);
    Setting(app, "--threads", service.threads, "Workers for rankings and boards, one store connection each",
            "TQ_THREADS")
        ->check(CLI::Range(1, 1024));
    Setting(app, "--io-threads", settings.http.ioThreads, "Threads that run every connection", "TQ_IO_THREADS")
        ->check(CLI::Range(1, 64));

    const std::string limitsGroup = "Request limits";
    // Both ends of a range are allowed, and both must have one type, hence the braces around the
    // numbers. Where a help text in this group ends in a number, it is an HTTP status, such as 414
    // for a request line that is too long.
    Setting(app, "--max-request-line", limits.maxRequestLine, "Longest request line (414)", "TQ_MAX_REQUEST_LINE")
        ->check(CLI::Range(std::size_t{64}, std::size_t{65536}))
        ->group(limitsGroup);
    Setting(app, "--max-header-bytes", limits.maxHeaderBytes, "Longest header line (431)", "TQ_MAX_HEADER_BYTES")
        ->check(CLI::Range(std::size_t{64}, std::size_t{65536}))
        ->group(limitsGroup);
    Setting(app, "--max-headers", limits.maxHeaders, "Most headers in one request (431)", "TQ_MAX_HEADERS")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1000}))
        ->group(limitsGroup);
    Setting(app, "--max-head-bytes", limits.maxHeadBytes, "Largest request line and headers together (431)",
            "TQ_MAX_HEAD_BYTES")
        ->check(CLI::Range(std::size_t{256}, std::size_t{1} << 20))
        ->group(limitsGroup);
    Setting(app, "--max-body-bytes", limits.maxBodyBytes, "Largest request body, chunked or not (413)",
            "TQ_MAX_BODY_BYTES")
        ->check(CLI::Range(std::size_t{256}, std::size_t{1} << 20))
        ->group(limitsGroup);
    Setting(app, "--max-member-chars", service.record.maxMemberChars, "Longest member value, in characters (400)",
            "TQ_MAX_MEMBER_CHARS")
        ->check(CLI::Range(std::size_t{1}, std::size_t{10000}))
        ->group(limitsGroup);
    // The top of the range is the largest signed 32-bit value, the width in which scores are
    // stored and ranked.
    Setting(app, "--max-score", service.maxScore, "Highest score accepted; negative ones never are (422)",
            "TQ_MAX_SCORE")
        ->check(CLI::Range(0, 2147483647))
        ->group(limitsGroup);
    // NonNegativeNumber rather than PositiveNumber, because 0 has a meaning here: no limit.
    Setting(app, "--save-rate", service.saveRate,
            "Saves a second one client address may make on average; 0: no limit (429)", "TQ_SAVE_RATE")
        ->check(CLI::NonNegativeNumber)
        ->group(limitsGroup);
    Setting(app, "--save-burst", service.saveBurst, "Saves one client address may make at once", "TQ_SAVE_BURST")
        ->check(CLI::Range(1.0, 1e6))
        ->group(limitsGroup);
    Setting(app, "--max-connections", limits.maxConnections, "Open connections at most, overall", "TQ_MAX_CONNECTIONS")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20))
        ->group(limitsGroup);
    Setting(app, "--max-connections-per-client", limits.maxConnectionsPerClient,
            "Open connections at most from one client address", "TQ_MAX_CONNECTIONS_PER_CLIENT")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20))
        ->group(limitsGroup);

    const std::string timeGroup = "Timeouts (seconds)";
    // Fractions of a second depend on the field's type, but 0 is refused for every timeout in this
    // group, so none can be switched off that way; only --min-body-rate accepts 0.
    Setting(app, "--head-timeout", limits.headTimeout, "Time for a whole request head, and for a TLS handshake",
            "TQ_HEAD_TIMEOUT")
        ->check(CLI::PositiveNumber)
        ->group(timeGroup);
    Setting(app, "--idle-timeout", limits.idleTimeout, "Time a connection may wait for its next request",
            "TQ_IDLE_TIMEOUT")
        ->check(CLI::PositiveNumber)
        ->group(timeGroup);
    Setting(app, "--body-timeout", limits.bodyTimeout, "Time a body gets before --min-body-rate applies",
            "TQ_BODY_TIMEOUT")
        ->check(CLI::PositiveNumber)
        ->group(timeGroup);
    Setting(app, "--min-body-rate", limits.minBodyRate, "Bytes a second a body must keep up after that; 0: none",
            "TQ_MIN_BODY_RATE")
        ->check(CLI::NonNegativeNumber)
        ->group(timeGroup);
    Setting(app, "--write-timeout", limits.writeTimeout, "Time a client gets to take a reply", "TQ_WRITE_TIMEOUT")
        ->check(CLI::PositiveNumber)
        ->group(timeGroup);
    Setting(app, "--linger-timeout", limits.lingerTimeout, "Time a refused client's input is drained before closing",
            "TQ_LINGER_TIMEOUT")
        ->check(CLI::PositiveNumber)
        ->group(timeGroup);
    Setting(app, "--drain-timeout", limits.drainTimeout, "Time requests in progress get to finish on SIGTERM",
            "TQ_DRAIN_TIMEOUT")
        ->check(CLI::PositiveNumber)
        ->group(timeGroup);

    const std::string boardGroup = "Board and records";
    // No check is attached; a malformed offset is reported after the parse, when the text is
    // converted.
    Setting(app, "--utc-offset", utcOffset, "Where the board's today and this week begin, as an offset from UTC",
            "TQ_UTC_OFFSET")
        ->group(boardGroup);
    Setting(app, "--board-refresh", service.boardRefreshSeconds, "Seconds between refreshes of the board page",
            "TQ_BOARD_REFRESH")
        ->check(CLI::Range(5, 3600))
        ->group(boardGroup);
    Setting(app, "--keep-days", service.keepDays, "Remove records older than this many days, hourly; 0: keep all",
            "TQ_KEEP_DAYS")
        ->check(CLI::Range(0, 100000))
        ->group(boardGroup);

    auto* admin = app.add_subcommand("admin", "Moderation: take a record off the board or put it back");
    // Exactly one of hide, unhide and list must follow, so "admin" alone is a parse error and
    // needs no command value of its own.
    admin->require_subcommand(1);
    auto* hide = admin->add_subcommand("hide", "Leave a record out of every board and every other record's place");
    // Shares its field with unhide, just as export, import and backup share settings.file;
    // settings.command tells the reader which use is meant.
    hide->add_option("token", settings.token, "The record's token (from list)")->required();
    auto* unhide = admin->add_subcommand("unhide", "Put a hidden record back");
    unhide->add_option("token", settings.token, "The record's token")->required();
    auto* list = admin->add_subcommand("list", "Show the newest records with their tokens, one a line");
    list->add_option("--recent", settings.recent, "How many")->check(CLI::Range(1, 100000))->capture_default_str();
    auto* exportCommand = app.add_subcommand("export", "Write every record as JSON lines, in the order saved");
    exportCommand->add_option("--output,-o", settings.file, "File to write (default: standard output)");
    auto* importCommand = app.add_subcommand("import", "Add the records of an export; ones already there are skipped");
    // No ExistingFile check, which would refuse the "-" that stands for standard input.
    importCommand->add_option("file", settings.file, "Export file, or - for standard input")->required();
    auto* backup = app.add_subcommand("backup", "Copy a SQLite store to a new file while the service runs");
    backup->add_option("destination", settings.file, "The new file")->required();
    // Lets main options follow a command, as in "admin hide TOKEN --sqlite FILE". An option
    // unknown to hide goes to admin and from there to the program, so each level needs the
    // setting, not just the innermost.
    for (auto* command : {admin, hide, unhide, list, exportCommand, importCommand, backup}) command->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help arrives here as well, since CLI11 throws for it: exit prints the text and returns
        // 0, while for a real error it prints the message and returns another code.
        exitCode = app.exit(error);
        return std::nullopt;
    }
    // True when exactly one of the two is given; both or neither passes.
    if (settings.http.tlsCert.empty() != settings.http.tlsKey.empty()) {
        std::cerr << "--tls-cert and --tls-key go together: give both for HTTPS, or neither\n";
        exitCode = 2;
        return std::nullopt;
    }
    const auto offset = ParseUtcOffset(utcOffset);
    if (!offset) {
        std::cerr << "--utc-offset: " << utcOffset << " is not an offset such as +07:00\n";
        exitCode = 2;
        return std::nullopt;
    }
    service.utcOffsetMinutes = *offset;
    // A command of admin is tested by itself, not through admin. If none of these was parsed, the
    // default Serve stands.
    if (hide->parsed()) settings.command = Command::Hide;
    if (unhide->parsed()) settings.command = Command::Unhide;
    if (list->parsed()) settings.command = Command::List;
    if (exportCommand->parsed()) settings.command = Command::Export;
    if (importCommand->parsed()) settings.command = Command::Import;
    if (backup->parsed()) settings.command = Command::Backup;
    return settings;
}

} // namespace tq
