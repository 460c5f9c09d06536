/*
 * Starts the score program: parses the settings, then serves HTTP or runs one admin command, and
 * turns the result into the exit code. Serving opens the store, builds the service on it and the
 * server on the service, with two callbacks leading from the server back to the service. Each of
 * these objects uses the one before it, so they are declared in that order and destroyed in
 * reverse. A separate thread waits for a stop signal and calls Stop, after which Run returns and
 * the service is shut down.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "admin_commands.h"
#include "http_server.h"
#include "postgres_score_store.h"
#include "score_service.h"
#include "settings.h"
#include "sqlite_score_store.h"
#include "tls_certificate.h"

namespace {

// Descriptors beyond the connections: the store, its journal, logs, the listening socket.
constexpr rlim_t kSpareDescriptors = 128;

// The service ranks from memory; a one-off tool has no use for the copy.
std::unique_ptr<tq::ScoreStore> OpenStore(const tq::Settings& settings, int readers, bool serving) {
    if (!settings.postgres.empty()) {
        return std::make_unique<tq::PostgresScoreStore>(settings.postgres, readers, serving);
    }
    tq::SqliteOptions options{settings.sqlitePath, readers, true, serving};
    // Only a serving process turns the save journal on; an admin command opens the same file
    // without it.
    options.saveJournal = serving;
    return std::make_unique<tq::SqliteScoreStore>(options);
}

// Each connection is a descriptor: ask for enough, and serve fewer when the system allows fewer.
void FitConnectionsToDescriptors(tq::HttpLimits& limits) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    // With the default 4096 connections this asks for 4096 + 128 = 4224 descriptors.
    const rlim_t wanted = static_cast<rlim_t>(limits.maxConnections) + kSpareDescriptors;
    if (files.rlim_cur < wanted) {
        // Only the soft limit is raised, and no further than the hard one. The second getrlimit
        // reads back what is really in force, whether or not setrlimit succeeded.
        files.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < wanted) {
        // At 1024 descriptors this leaves 1024 - 128 = 896 connections. At 256 or fewer the
        // subtraction would leave too little, or wrap around in the unsigned type, so a fixed 128
        // is used.
        limits.maxConnections = files.rlim_cur > 2 * kSpareDescriptors ? files.rlim_cur - kSpareDescriptors : 128;
        std::cerr << "toothquest-scores: only " << files.rlim_cur << " open files allowed; serving at most "
                  << limits.maxConnections << " connections" << std::endl;
    }
}

int Serve(tq::Settings settings) {
    // Signals are taken by one thread with sigwait, so shutdown runs outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before the store, the service and the server: threads inherit the mask of their
    // creator, and one left with SIGTERM unblocked would let the signal end the process without an
    // orderly stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up during a reply then causes a write error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit a write then fails like a full disk, and the save gets a 503.
    signal(SIGXFSZ, SIG_IGN);
    FitConnectionsToDescriptors(settings.http.limits);

    if (!settings.http.tlsCert.empty()) {
        std::string warning;
        const std::string problem = tq::CheckCertificate(settings.http.tlsCert, warning);
        if (!problem.empty()) {
            std::cerr << "toothquest-scores: " << problem << std::endl;
            return 1;
        }
        if (!warning.empty()) std::cerr << "toothquest-scores: warning: " << warning << std::endl;
    }
    std::unique_ptr<tq::ScoreStore> store;
    try {
        store = OpenStore(settings, settings.service.threads, true);
    } catch (const std::exception& error) {
        std::cerr << "toothquest-scores: cannot open the store: " << error.what() << std::endl;
        return 1;
    }
    tq::ScoreService service(*store, settings.service);
    service.RemoveExpired();
    std::unique_ptr<tq::HttpServer> server;
    try {
        server = std::make_unique<tq::HttpServer>(
            settings.http,
            [&service](tq::HttpRequest request, tq::HttpResponder respond) {
                service.Handle(std::move(request), std::move(respond));
            },
            [&service](const tq::HttpExchange& exchange) { service.Observe(exchange); });
    } catch (const std::exception& error) {
        std::cerr << "toothquest-scores: " << error.what() << std::endl;
        return 1;
    }
    // Set only now because the callback dereferences server, which is null until the constructor
    // has succeeded.
    service.SetOpenConnections([&server] { return server->OpenConnections(); });
    // An IPv6 address goes in brackets, so the line is a URL (scripts read it).
    const std::string& bind = settings.http.bind;
    const std::string host = bind.find(':') == std::string::npos ? bind : "[" + bind + "]";
    // endl flushes the line, so a script at the other end of a pipe sees it while the server is
    // running.
    std::cout << "listening on " << (settings.http.tlsCert.empty() ? "http" : "https") << "://" << host << ":"
              << server->Port() << std::endl;

    std::thread stopper([&] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        server->Stop();
    });
    server->Run();
    // Requests still in the store are answered before the connections go.
    service.Shutdown();
    // SIGTERM is blocked in that thread too, so it stays pending for sigwait to take rather than
    // ending the process.
    pthread_kill(stopper.native_handle(), SIGTERM); // wakes the waiter when serving ended by itself
    stopper.join();
    std::cout << "stopped" << std::endl;
    return 0;
}

int RunTool(const tq::Settings& settings) {
    std::unique_ptr<tq::ScoreStore> store;
    try {
        // Handled before the general open, as Backup is called on the SQLite class itself and not
        // through the shared store interface.
        if (settings.command == tq::Command::Backup) {
            if (!settings.postgres.empty()) {
                std::cerr << "toothquest-scores: backup copies a SQLite store; for PostgreSQL use pg_dump\n";
                return 2;
            }
            tq::SqliteScoreStore sqlite({settings.sqlitePath, 1, true});
            sqlite.Backup(settings.file);
            std::cout << "backed up " << settings.sqlitePath << " to " << settings.file << "\n";
            return 0;
        }
        store = OpenStore(settings, 1, false);
        switch (settings.command) {
        case tq::Command::Hide:
            return tq::HideCommand(*store, settings.token, true, std::cout, std::cerr);
        case tq::Command::Unhide:
            return tq::HideCommand(*store, settings.token, false, std::cout, std::cerr);
        case tq::Command::List:
            return tq::ListCommand(*store, settings.recent, std::cout);
        case tq::Command::Export: {
            if (settings.file.empty() || settings.file == "-") return tq::ExportCommand(*store, std::cout, std::cerr);
            // The store is already open here, so a store that fails to open leaves an existing
            // export file as it was; trunc empties it.
            std::ofstream out(settings.file, std::ios::binary | std::ios::trunc);
            if (!out) {
                std::cerr << "toothquest-scores: cannot write " << settings.file << "\n";
                return 1;
            }
            return tq::ExportCommand(*store, out, std::cerr);
        }
        case tq::Command::Import: {
            if (settings.file == "-") {
                return tq::ImportCommand(*store, std::cin, settings.service.record, std::cout, std::cerr);
            }
            std::ifstream in(settings.file, std::ios::binary);
            if (!in) {
                std::cerr << "toothquest-scores: cannot read " << settings.file << "\n";
                return 1;
            }
            return tq::ImportCommand(*store, in, settings.service.record, std::cout, std::cerr);
        }
        default:
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << "toothquest-scores: " << error.what() << std::endl;
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        int exitCode = 0;
        auto settings = tq::ParseSettings(argc, argv, exitCode);
        // No settings means there is nothing to run, and the parser has set the exit code.
        if (!settings) return exitCode;
        if (settings->command == tq::Command::Serve) return Serve(std::move(*settings));
        return RunTool(*settings);
    } catch (const std::exception& error) {
        std::cerr << "toothquest-scores: " << error.what() << std::endl;
        return 1;
    }
}
