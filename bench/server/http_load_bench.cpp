// The real program over loopback: saves, rankings and health checks at 2, 8 and 32 clients,
// each as a ratio to the health check at the same number of clients, with p50 and p99; then
// health checks while 1,000 slow clients hold connections open, with the service's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ratio_reporter.h"
#include "server_process.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using tq::test::HttpClient;
using tq::test::RawConnection;

constexpr int kRecords = 2000;
constexpr int kRequestsPerClient = 100; // one iteration: every client sends this many
constexpr int kSlowClients = 1000;
const int kClientCounts[] = {2, 8, 32};

// Points at the process that lives in main(), which must set it before Fill or any benchmark runs.
tq::test::ServerProcess* server = nullptr;
// Filled by Fill before the benchmarks start and only read afterwards, so the client threads share
// it without a lock.
std::vector<std::string> tokens;

// Scores wrap at 1,700, so among the 2,000 stored records numbers 1,700 to 1,999 repeat the scores
// of 0 to 299 and the rankings contain ties.
std::string Body(int n) {
    return R"({"name":"ผู้เล่น )" + std::to_string(n) +
           R"(","age":"7","buddy_name":"ครูใจดี","buddy_type":"คุณครู","score":")" + std::to_string(n % 1700) + R"("})";
}

enum class Kind { Health, Save, Ranking };

// Every client on its own thread and keep-alive connection; returns the wall time and adds
// each request's latency in milliseconds.
double RunClients(Kind kind, int clients, std::vector<double>& latencies, int& failures) {
    // Static, so the numbering runs on across iterations and client counts, and atomic because all
    // client threads draw from it. It starts at 0, so the first 2,000 saves send the same bodies
    // as Fill did.
    static std::atomic<int> nextSave = 0;
    std::mutex merge;
    std::vector<std::thread> threads;
    // Taken before the threads exist: starting them and making their clients counts in the wall
    // time but not in the latencies.
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            HttpClient client(server->Port());
            // Each thread collects its own results and takes the lock once at the end, so clients
            // do not wait on each other between requests.
            std::vector<double> mine;
            int failed = 0;
            for (int i = 0; i < kRequestsPerClient; ++i) {
                const auto sent = Clock::now();
                tq::test::Reply reply;
                if (kind == Kind::Health) reply = client.Send("GET", "/healthz");
                if (kind == Kind::Save) reply = client.Send("POST", "/Services/saveScore", Body(nextSave++));
                if (kind == Kind::Ranking) {
                    // The multiplier spreads the clients over the records: client 0 starts at
                    // token 0, client 1 at 7,919 % 2,000 = 1,919 and client 2 at 1,838. The token
                    // list must not be empty, or the remainder divides by zero.
                    const auto& token = tokens[static_cast<std::size_t>(c * 7919 + i) % tokens.size()];
                    reply = client.Send("GET", "/Services/genTopTenData/" + token);
                }
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                // A failed request still adds its latency, so the percentiles need reading
                // together with the failures counter.
                failed += reply.status != 200;
            }
            std::lock_guard lock(merge);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            failures += failed;
        });
    }
    for (auto& thread : threads) thread.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Moves the wanted value to its sorted place without a full sort, which leaves the caller's vector
// reordered. The index is rounded down: for 200 values, 0.99 * 199 = 197.01 picks index 197, the
// 198th smallest.
double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void Load(benchmark::State& state, Kind kind, int clients) {
    std::vector<double> latencies;
    int failures = 0;
    // The work happens on other threads, so the wall time is handed over by hand. Latencies pile
    // up over all iterations, and the percentiles cover the lot.
    for (auto _ : state) state.SetIterationTime(RunClients(kind, clients, latencies, failures));
    state.SetItemsProcessed(state.iterations() * clients * kRequestsPerClient);
    // Failures are only shown as a counter; they do not change the exit status.
    state.counters["failures"] = failures;
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
}

// Clients that send a request head a byte at a time and never finish it.
class SlowClients {
public:
    explicit SlowClients(int count) {
        for (int i = 0; i < count; ++i) {
            connections.push_back(std::make_unique<RawConnection>(server->Port()));
            connections.back()->Write("GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        }
        // Started once every connection is open; the list does not change after that, so the
        // thread can walk it while Open reads it.
        dribbler = std::thread([this] {
            while (!stop) {
                for (auto& connection : connections) {
                    if (stop) break;
                    connection->Write("a");
                    // With 1,000 connections a round takes at least half a second, so each client
                    // sends at most about two bytes a second.
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
            }
        });
    }
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;
    // The thread must be joined before the members go: it uses the connections, and destroying a
    // std::thread that is still joinable ends the program.
    ~SlowClients() {
        stop = true;
        dribbler.join();
    }

    std::size_t Open() const {
        return static_cast<std::size_t>(
            std::count_if(connections.begin(), connections.end(), [](const auto& c) { return c->Connected(); }));
    }

private:
    std::vector<std::unique_ptr<RawConnection>> connections;
    std::atomic<bool> stop = false;
    std::thread dribbler;
};

void HealthWithSlowClients(benchmark::State& state) {
    // Measured before the slow clients connect, as the base for the memory each of them costs.
    const long ownBefore = server->ResidentAnonymousKb();
    SlowClients slow(kSlowClients);
    std::vector<double> latencies;
    int failures = 0;
    // Two clients, to match the two-client health check that main() pairs this with.
    for (auto _ : state) state.SetIterationTime(RunClients(Kind::Health, 2, latencies, failures));
    state.SetItemsProcessed(state.iterations() * 2 * kRequestsPerClient);
    state.counters["failures"] = failures;
    // Counted while the slow clients are still alive; fewer than 1,000 means that some connections
    // were lost during the run.
    state.counters["slow_open"] = static_cast<double>(slow.Open());
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    // Resident memory includes the store's file pages the readers map; the rest is the service's own.
    state.counters["service_rss_mb"] = static_cast<double>(server->ResidentKb()) / 1024;
    state.counters["service_own_mb"] = static_cast<double>(server->ResidentAnonymousKb()) / 1024;
    // Growth of 20,000 KB over 1,000 clients gives 20. Memory the service gained from the health
    // checks themselves is included.
    state.counters["kb_per_slow_client"] =
        static_cast<double>(server->ResidentAnonymousKb() - ownBefore) / static_cast<double>(kSlowClients);
}

// Saves the records one after another and keeps each reply's body as the token for the ranking
// requests. It stops at the first reply other than 200, and main() then gives up.
bool Fill() {
    HttpClient client(server->Port());
    for (int n = 0; n < kRecords; ++n) {
        const auto reply = client.Send("POST", "/Services/saveScore", Body(n));
        if (reply.status != 200) return false;
        tokens.push_back(reply.body);
    }
    return true;
}

// Used for both registration and pairs, because RunWithRatios matches them by exact name and
// silently skips a pair it cannot find.
std::string Name(const char* kind, int clients) { return std::string(kind) + "/clients:" + std::to_string(clients); }

} // namespace

int main(int argc, char** argv) {
    tq::test::TempDir folder;
    // Declared after the folder, so it is destroyed first, before the folder that holds its
    // database.
    tq::test::ServerProcess process;
    server = &process;
    // Defaults throughout, except: no save limit (all clients share one address), and room
    // for the slow clients, whose heads must outlast the run.
    if (!process.Start({"--sqlite", (folder.Path() / "load.sqlite").string(), "--save-rate", "0",
                        "--max-connections-per-client", "2000", "--head-timeout", "600"})) {
        return 1;
    }
    if (!Fill()) return 1;
    std::vector<tq::bench::RatioPair> pairs;
    for (const int clients : kClientCounts) {
        // Without UseManualTime the library would ignore the times set through SetIterationTime
        // and use its own clock.
        benchmark::RegisterBenchmark(Name("Baseline/healthz", clients).c_str(), Load, Kind::Health, clients)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("Save", clients).c_str(), Load, Kind::Save, clients)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("Ranking", clients).c_str(), Load, Kind::Ranking, clients)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        pairs.push_back({Name("Save", clients), Name("Baseline/healthz", clients), 0});
        pairs.push_back({Name("Ranking", clients), Name("Baseline/healthz", clients), 0});
    }
    benchmark::RegisterBenchmark("HealthzWith1000SlowClients/clients:2", HealthWithSlowClients)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    pairs.push_back({"HealthzWith1000SlowClients/clients:2", Name("Baseline/healthz", 2), 0});
    const int status = tq::bench::RunWithRatios(argc, argv, pairs);
    // Every pair has a limit of 0, so no ratio can fail the run; a non-zero result from stopping
    // the server does.
    return process.Stop() == 0 ? status : 1;
}
