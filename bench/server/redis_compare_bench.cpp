// The service side by side with Redis 7 in one run on this machine: rankings (ours over HTTP
// against EVAL of ZREVRANK and ZREVRANGE 0 9) at 8 and 32 clients, durable saves (ours, each
// acknowledged once synced, against Redis with appendfsync always) at 8 and 32 clients with
// p50 and p99; and, when TQ_PREVIOUS_SCORES_BINARY names an earlier build and PostgreSQL can
// start here, rankings on PostgreSQL against that build. Redis is started by the benchmark from
// redis-server on PATH; without it the Redis rows are left out, with a line saying so.
//
// Every client has its own thread and connection and sends its next request when the last was
// answered. Ratios are Redis (or the earlier build) time over ours per request: above 1.0 we
// are faster.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "postgres_cluster.h"
#include "ratio_reporter.h"
#include "run_program.h"
#include "server_process.h"
#include "temp_dir.h"

// main writes one set of records, loads it into each store, starts the servers and registers a
// ranking row, and where asked a save row, for each client count. Registering only stores
// closures; the timing happens inside RunWithRatios, so the servers and tokens must still be there
// at that point. In each iteration Measure calls RunClients, which gives every thread its own
// connection, sends a fixed number of requests and merges the latencies. The request closures
// share two globals: tokens, filled before any client thread starts, and nextSave, which is
// atomic. Afterwards main reads the services' metrics while they still run.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using tq::test::HttpClient;

// Records 0 to 9999 are loaded into each store, and nextSave goes on from here, so changing this
// moves both.
constexpr int kRecords = 10000;
// One iteration is a whole batch: 8 clients send 1,600 requests and 32 clients send 6,400.
constexpr int kRequestsPerClient = 200;
const int kClientCounts[] = {8, 32};

// Filled by WriteRecords before any benchmark runs and only read by the client threads, which is
// why it needs no lock. It must not be empty, as the ranking requests take an index modulo its
// size.
std::vector<std::string> tokens;

// 32 hex digits padded with zeros, plus the terminating null, fill the 33 chars exactly. Token(0)
// ends in 1, and Token(9999) ends in 2710, which is 10000 in hex.
std::string Token(int n) {
    char text[33];
    std::snprintf(text, sizeof text, "%032x", n + 1);
    return text;
}

// 7919 and 1700 share no factor, so 1,700 consecutive n give each score from 0 to 1699 once and
// then repeat: n = 1 gives 1119, n = 2 gives 538. Over 10,000 records each score is held by five
// or six of them, so rankings have ties.
int ScoreOf(int n) { return (n * 7919) % 1700; }

// The score goes out as a JSON string. The closing brace must stay the last character, because
// WriteRecords cuts it off to append more fields.
std::string Body(int n) {
    return R"({"name":"ผู้เล่น )" + std::to_string(n) +
           R"(","age":"7","buddy_name":"ครูใจดี","buddy_type":"คุณครู","score":")" + std::to_string(ScoreOf(n)) + R"("})";
}

// A minimal Redis client: one connection, one command at a time, in RESP.
class RedisClient {
public:
    // A refused connection leaves fd at -1 instead of throwing; Connected() then tells the caller,
    // and a Call made anyway fails at its first send.
    explicit RedisClient(int port) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            fd = -1;
            return;
        }
        const int on = 1;
        // Commands are small and each waits for its reply, so Nagle's algorithm could hold back a
        // partial packet and add its delay to the measured latency.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    // The object owns the socket; a copy would close the same descriptor a second time.
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;
    ~RedisClient() {
        if (fd >= 0) close(fd);
    }

    bool Connected() const { return fd >= 0; }
    // The bulk strings of the last reply, in order.
    const std::vector<std::string>& Strings() const { return strings; }

    // Sends the command and reads its whole reply; false on an error reply or a lost connection.
    bool Call(const std::vector<std::string>& args) {
        // A command is an array of bulk strings with byte lengths: {"PING"} becomes *1, $4, PING,
        // each ended by CRLF. size() counts bytes, so Thai text gets the right length.
        std::string out = "*" + std::to_string(args.size()) + "\r\n";
        for (const auto& arg : args) out += "$" + std::to_string(arg.size()) + "\r\n" + arg + "\r\n";
        // send may take only part of the buffer, so the loop goes on from what was accepted.
        // MSG_NOSIGNAL turns a closed connection into an error here rather than a SIGPIPE that
        // would end the whole benchmark.
        for (std::size_t sent = 0; sent < out.size();) {
            const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return ReadReply();
    }

private:
    // Blocks until some bytes arrive. Both a closed connection (0) and an error (negative) give
    // false, which ends the reply being read.
    bool Fill() {
        char chunk[16384];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffered.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    bool Line(std::string& line) {
        std::size_t end;
        // The search starts again at the same position after each Fill, so a CRLF split between
        // two chunks is still found.
        while ((end = buffered.find("\r\n", at)) == std::string::npos) {
            if (!Fill()) return false;
        }
        line = buffered.substr(at, end - at);
        at = end + 2;
        return true;
    }

    // Reads one value at the current position and calls itself for array elements, so nested
    // arrays end up flattened into strings in the order they arrive. Integers and status lines are
    // consumed but not kept.
    bool ReadOne() {
        std::string line;
        if (!Line(line) || line.empty()) return false;
        // The number after the type byte is a length for '$' and an element count for '*'; the
        // other types ignore it.
        const long count = line.size() > 1 ? std::atol(line.c_str() + 1) : 0;
        switch (line[0]) {
        case '+':
        case ':':
            return true;
        case '-':
            std::cerr << "redis: " << line << "\n";
            return false;
        case '$':
            // A length of -1 is a null: it has no body to wait for and adds nothing to strings, so
            // positions in strings can differ from positions in the reply.
            if (count < 0) return true;
            // Waits for the body and its CRLF together. For $5 and hello that is seven bytes past
            // the length line; without the last two the next value would start in the wrong place.
            while (buffered.size() < at + static_cast<std::size_t>(count) + 2) {
                if (!Fill()) return false;
            }
            strings.push_back(buffered.substr(at, static_cast<std::size_t>(count)));
            at += static_cast<std::size_t>(count) + 2;
            return true;
        case '*':
            for (long i = 0; i < count; ++i) {
                if (!ReadOne()) return false;
            }
            return true;
        default:
            return false;
        }
    }

    // Parsing moves only the index, and the consumed bytes are dropped here in one go. Bytes
    // received beyond this reply stay at the front for the next one.
    bool ReadReply() {
        strings.clear();
        const bool ok = ReadOne();
        buffered.erase(0, at);
        at = 0;
        return ok;
    }

    int fd = -1;
    std::string buffered;
    std::size_t at = 0;
    std::vector<std::string> strings;
};

// redis-server with an append-only file synced before every reply, in a folder of its own.
class RedisServer {
public:
    explicit RedisServer(const std::filesystem::path& folder) {
        const char* path = std::getenv("PATH");
        std::string binary;
        std::stringstream dirs(path ? path : "/usr/bin");
        // Takes the first directory on PATH that holds an executable redis-server, as a shell
        // would. If none does, pid stays -1 and Running() is false.
        for (std::string dir; std::getline(dirs, dir, ':');) {
            if (access((dir + "/redis-server").c_str(), X_OK) == 0) binary = dir + "/redis-server";
            if (!binary.empty()) break;
        }
        if (binary.empty()) return;
        for (int attempt = 0; attempt < 20 && pid < 0; ++attempt) {
            // Ports fall between 20000 and 49999, starting from the process id so that parallel
            // runs tend to differ. With process id 1000 the first attempt uses 21000 and the
            // second 21977.
            port = 20000 + static_cast<int>((getpid() * 31 + attempt * 977) % 30000);
            std::vector<std::string> args = {binary,          "--port",    std::to_string(port),
                                             "--bind",        "127.0.0.1", "--dir",
                                             folder.string(), "--save",    "",
                                             "--appendonly",  "yes",       "--appendfsync",
                                             "always",        "--logfile", (folder / "redis.log").string()};
            // These pointers lead into the strings of args, so args must not change or go away
            // before posix_spawn returns. The list has to end with a null pointer.
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
                // After a failed spawn pid holds no usable value, so it is reset to keep Running()
                // and Stop() from acting on it.
                pid = -1;
                return;
            }
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            bool up = false;
            // An accepted connection is not enough: the server must also answer PING without an
            // error, since Redis can refuse commands while it is still loading.
            while (!up && Clock::now() < deadline) {
                RedisClient probe(port);
                up = probe.Connected() && probe.Call({"PING"});
                if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (waitpid(pid, nullptr, WNOHANG) == pid) break; // the port was taken: try another
            }
            if (!up) Stop();
        }
    }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;
    ~RedisServer() { Stop(); }

    bool Running() const { return pid > 0; }
    int Port() const { return port; }

private:
    // Waits for the process to exit, so its folder is no longer in use afterwards. Resetting pid
    // makes a second call do nothing and lets the constructor's loop go on to its next port.
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    pid_t pid = -1;
    int port = 0;
};

constexpr const char* kRedisRank = "local r = redis.call('ZREVRANK', KEYS[1], ARGV[1]) "
                                   "local top = redis.call('ZREVRANGE', KEYS[1], 0, 9) return {r, top}";
// The hash and the sorted set are written in one script, so a save costs one round trip and no
// other command sees one without the other. The hash's key is also the member in the sorted set.
constexpr const char* kRedisSave = "redis.call('HSET', KEYS[1], 'name', ARGV[1], 'age', '7', 'buddy_name', 'ครูใจดี', "
                                   "'buddy_type', 'คุณครู', 'score', ARGV[2]) "
                                   "redis.call('ZADD', KEYS[2], ARGV[2], KEYS[1]) return 1";

// One request on a client's own connection; false when it failed.
using Request = std::function<bool(int client, int i)>;

// The units differ: seconds is the wall time of the whole batch, while latencies are in
// milliseconds, one for each request, failed ones included.
struct Run {
    double seconds = 0;
    std::vector<double> latencies;
    int failures = 0;
};

// Every client on its own thread; connect makes each its state, request uses it.
template <class Connection>
Run RunClients(int clients, const std::function<std::unique_ptr<Connection>()>& connect,
               const std::function<bool(Connection&, int client, int i)>& request) {
    Run run;
    std::mutex merge;
    std::vector<std::thread> threads;
    // The clock starts before the threads do, so seconds includes starting them and connecting;
    // the latencies do not.
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        // c is captured by value because the loop changes it. The rest is captured by reference,
        // which holds because the threads are joined before this function returns.
        threads.emplace_back([&, c] {
            auto connection = connect();
            std::vector<double> mine;
            int failed = 0;
            for (int i = 0; i < kRequestsPerClient; ++i) {
                const auto sent = Clock::now();
                failed += !request(*connection, c, i);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
            // Each thread collects its own results and takes the lock once at the end, so clients
            // do not wait for each other between requests.
            std::lock_guard lock(merge);
            run.latencies.insert(run.latencies.end(), mine.begin(), mine.end());
            run.failures += failed;
        });
    }
    for (auto& thread : threads) thread.join();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    // Rounds down to an index: of 1,600 values, 0.50 takes index 799 and 0.99 index 1583.
    // nth_element reorders the caller's vector, which does no harm as the order of latencies is
    // not used.
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

template <class Connection>
void Measure(benchmark::State& state, int clients, std::function<std::unique_ptr<Connection>()> connect,
             std::function<bool(Connection&, int, int)> request) {
    std::vector<double> latencies;
    int failures = 0;
    for (auto _ : state) {
        Run run = RunClients<Connection>(clients, connect, request);
        // Reports the wall time of the batch in place of the library's own timing; this works only
        // because the rows are registered with UseManualTime.
        state.SetIterationTime(run.seconds);
        latencies.insert(latencies.end(), run.latencies.begin(), run.latencies.end());
        failures += run.failures;
    }
    state.SetItemsProcessed(state.iterations() * clients * kRequestsPerClient);
    // A failed request does not stop the run, so this counter must be 0 for a row's times to mean
    // anything.
    state.counters["failures"] = failures;
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
}

// Shared by the service and Redis save rows and atomic, so two threads do not draw the same
// number. It starts past the loaded records, so a Redis save adds a new key instead of overwriting
// one.
std::atomic<int> nextSave = kRecords;

void RegisterService(const std::string& prefix, int port, bool saves) {
    auto connect = [port] { return std::make_unique<HttpClient>(port); };
    for (const int clients : kClientCounts) {
        const std::string suffix = "/clients:" + std::to_string(clients);
        benchmark::RegisterBenchmark(
            (prefix + "Ranking" + suffix).c_str(),
            [=](benchmark::State& state) {
                Measure<HttpClient>(state, clients, connect, [](HttpClient& client, int c, int i) {
                    // Spreads requests over the records: client 1, request 2 takes index 217377 %
                    // 10000 = 7377. 104729 shares no factor with 10000, so one client's 200
                    // requests ask for 200 different tokens. RegisterRedis uses the same formula
                    // to ask in the same pattern.
                    const auto& token = tokens[static_cast<std::size_t>(c * 7919 + i * 104729) % tokens.size()];
                    return client.Send("GET", "/Services/genTopTenData/" + token).status == 200;
                });
            })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (!saves) continue;
        benchmark::RegisterBenchmark(
            (prefix + "Save" + suffix).c_str(),
            [=](benchmark::State& state) {
                Measure<HttpClient>(state, clients, connect, [](HttpClient& client, int, int) {
                    return client.Send("POST", "/Services/saveScore", Body(nextSave++)).status == 200;
                });
            })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

void RegisterRedis(int port) {
    auto connect = [port] { return std::make_unique<RedisClient>(port); };
    for (const int clients : kClientCounts) {
        const std::string suffix = "/clients:" + std::to_string(clients);
        benchmark::RegisterBenchmark(
            ("Redis/Ranking" + suffix).c_str(),
            [=](benchmark::State& state) {
                Measure<RedisClient>(state, clients, connect, [](RedisClient& redis, int c, int i) {
                    const auto& token = tokens[static_cast<std::size_t>(c * 7919 + i * 104729) % tokens.size()];
                    return redis.Call({"EVAL", kRedisRank, "1", "scores", token});
                });
            })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("Redis/Save" + suffix).c_str(),
            [=](benchmark::State& state) {
                Measure<RedisClient>(state, clients, connect, [](RedisClient& redis, int, int) {
                    // Drawn once into a local, because the key, the name and the score must come
                    // from the same number.
                    const int n = nextSave++;
                    return redis.Call({"EVAL", kRedisSave, "2", "rec:" + Token(n), "scores",
                                       "ผู้เล่น " + std::to_string(n), std::to_string(ScoreOf(n))});
                });
            })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// Uses the same script as the measured saves, so loaded and saved records have the same layout.
// The first failure gives up, and main then leaves the Redis rows out.
bool FillRedis(int port) {
    RedisClient redis(port);
    if (!redis.Connected()) return false;
    for (int n = 0; n < kRecords; ++n) {
        if (!redis.Call({"EVAL", kRedisSave, "2", "rec:" + Token(n), "scores", "ผู้เล่น " + std::to_string(n),
                         std::to_string(ScoreOf(n))})) {
            return false;
        }
    }
    return true;
}

// The same records for every store, written as an export and imported by the binary under test.
std::string WriteRecords(const std::filesystem::path& folder) {
    const std::string file = (folder / "records.jsonl").string();
    std::ofstream out(file);
    for (int n = 0; n < kRecords; ++n) {
        std::string line = Body(n);
        // Drops the closing brace so that the token and the other export fields can be added to
        // the same object.
        line.pop_back();
        out << line << R"(,"token":")" << Token(n) << R"(","saved_at":"2026-01-01T00:00:00.000Z","hidden":false})"
            << '\n';
        // Appends to the global, so this function is to be called once, before anything asks for a
        // ranking.
        tokens.push_back(Token(n));
    }
    return file;
}

// A program run as the service under test: this build, or another one through a shell that execs it.
std::vector<std::string> Through(const std::string& binary) {
    if (binary.empty()) return {};
    // sh sets $0 to binary; shift drops the first argument after it, and the rest is passed on.
    // Called with X --port 5, it runs binary --port 5. exec keeps the process id, so a signal to
    // it reaches the service and not a shell.
    return {"sh", "-c", "shift; exec \"$0\" \"$@\"", binary};
}

// An empty binary means the build under test. The store arguments are the same ones the service is
// later started with, so both work on the same database.
bool Import(const std::string& binary, const std::vector<std::string>& store, const std::string& file) {
    std::vector<std::string> command = {binary.empty() ? TQ_SCORES_BINARY : binary, "import", file};
    command.insert(command.end(), store.begin(), store.end());
    return tq::test::RunProgram(command) == 0;
}

std::vector<std::string> ServeArgs(std::vector<std::string> store) {
    store.insert(store.end(), {"--save-rate", "0", "--max-connections-per-client", "2000"});
    return store;
}

} // namespace

int main(int argc, char** argv) {
    // Declared first and so destroyed last, after the RedisServer that writes into it has stopped.
    tq::test::TempDir folder;
    const std::string records = WriteRecords(folder.Path());
    std::vector<tq::bench::RatioPair> pairs;

    tq::test::ServerProcess sqlite;
    const std::vector<std::string> sqliteStore = {"--sqlite", (folder.Path() / "bench.sqlite").string()};
    // The import has to finish before the service starts. Every run needs these rows, so a failure
    // here ends the program, while Redis and PostgreSQL may be left out.
    if (!Import("", sqliteStore, records) || !sqlite.Start(ServeArgs(sqliteStore))) {
        std::cerr << "cannot start the service on SQLite\n";
        return 1;
    }
    RegisterService("", sqlite.Port(), true);

    std::filesystem::create_directories(folder.Path() / "redis");
    RedisServer redis(folder.Path() / "redis");
    if (redis.Running() && FillRedis(redis.Port())) {
        RedisClient check(redis.Port());
        std::cout << "redis-server started on port " << redis.Port() << ":";
        for (const char* setting : {"appendonly", "appendfsync", "save"}) {
            // The reply is a name and its value, so the line shows the settings the server really
            // runs with.
            check.Call({"CONFIG", "GET", setting});
            for (const auto& text : check.Strings()) std::cout << " " << text;
        }
        std::cout << "\n";
        RegisterRedis(redis.Port());
        for (const int clients : kClientCounts) {
            const std::string suffix = "/clients:" + std::to_string(clients);
            // The other side is named first and ours second, and the names must match those built
            // in RegisterService and RegisterRedis.
            pairs.push_back({"Redis/Ranking" + suffix, "Ranking" + suffix, 0});
            pairs.push_back({"Redis/Save" + suffix, "Save" + suffix, 0});
        }
    } else {
        std::cout << "redis-server not found on PATH or would not start: the Redis rows are left out "
                     "(apt-get install redis-server)\n";
    }

    // PostgreSQL: this build against an earlier one, each on a database of its own in one cluster.
    std::unique_ptr<tq::test::PostgresCluster> cluster;
    // Both services are declared after cluster and so destroyed before it, while their databases
    // still exist.
    tq::test::ServerProcess postgres;
    tq::test::ServerProcess previous;
    const char* previousBinary = std::getenv("TQ_PREVIOUS_SCORES_BINARY");
    if (previousBinary && *previousBinary) {
        cluster = std::make_unique<tq::test::PostgresCluster>();
        if (!cluster->Running()) {
            std::cout << "PostgreSQL rows left out: " << cluster->WhyNot() << "\n";
        } else {
            const std::vector<std::string> ours = {"--postgres", cluster->NewDatabase()};
            const std::vector<std::string> theirs = {"--postgres", cluster->NewDatabase()};
            // Stops at the first step that fails. The rows are registered only when both builds
            // are up, so no pair is left with one side.
            if (Import("", ours, records) && Import(previousBinary, theirs, records) &&
                postgres.Start(ServeArgs(ours)) && previous.Start(ServeArgs(theirs), Through(previousBinary))) {
                RegisterService("Postgres/", postgres.Port(), false);
                RegisterService("Postgres/Previous/", previous.Port(), false);
                for (const int clients : kClientCounts) {
                    const std::string suffix = "/clients:" + std::to_string(clients);
                    pairs.push_back({"Postgres/Previous/Ranking" + suffix, "Postgres/Ranking" + suffix, 0});
                }
            } else {
                std::cout << "PostgreSQL rows left out: a service would not start\n";
            }
        }
    } else {
        std::cout << "PostgreSQL rows left out: set TQ_PREVIOUS_SCORES_BINARY to an earlier toothquest-scores\n";
    }
    // The copy in memory is loaded in the background: rankings are measured once it answers.
    for (tq::test::ServerProcess* server : {&sqlite, &postgres}) {
        if (server->Pid() <= 0) continue;
        HttpClient client(server->Port());
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            // The counter moves only when a ranking is asked for, so each round sends one before
            // reading the metrics. After 30 seconds the benchmarks start regardless.
            client.Send("GET", "/Services/genTopTenData/" + tokens.front());
            const std::string metrics = client.Send("GET", "/metrics").body;
            // The leading newline ties the match to the start of a line, so the metric's HELP and
            // TYPE lines do not match.
            if (metrics.find("\ntoothquest_rankings_from_memory_total 0\n") == std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The status is kept and returned only at the end, so the metrics below are printed whatever
    // the result.
    const int status = tq::bench::RunWithRatios(argc, argv, pairs);
    // How many rankings the copy in memory answered, out of all asked.
    for (tq::test::ServerProcess* server : {&sqlite, &postgres}) {
        if (server->Pid() <= 0) continue;
        HttpClient client(server->Port());
        const std::string metrics = client.Send("GET", "/metrics").body;
        for (const char* name :
             {"\ntoothquest_rankings_from_memory_total ", "\ntoothquest_requests_total{route=\"ranking\""}) {
            // at is the newline before the metric. If it is 100 and the next newline is 150, the
            // 49 characters from 101 to 149 are printed.
            const auto at = metrics.find(name);
            if (at != std::string::npos)
                std::cout << metrics.substr(at + 1, metrics.find('\n', at + 1) - at - 1) << "\n";
        }
        // The service's own time from a whole request to its reply written: what is left of a
        // client's wait beyond it is the network and the scheduler.
        for (const char* route : {"ranking", "save"}) {
            const std::string name = std::string("\ntoothquest_request_duration_seconds_bucket{route=\"") + route;
            // One line per histogram bucket; going on from at + 1 keeps the search from finding
            // the same line again.
            for (auto at = metrics.find(name); at != std::string::npos; at = metrics.find(name, at + 1)) {
                std::cout << metrics.substr(at + 1, metrics.find('\n', at + 1) - at - 1) << "\n";
            }
        }
    }
    std::cout << std::flush;
    return status;
}
