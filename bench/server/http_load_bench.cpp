// Saves and rankings per second over loopback against the real program with 2 worker
// threads and 2 clients, next to a bare health check round trip as the baseline.
#include <benchmark/benchmark.h>

#include <atomic>
#include <iostream>
#include <map>

#include "server_process.h"
#include "temp_dir.h"

namespace {

constexpr int kRecords = 2000;

tq::test::TempDir* folder = nullptr;
tq::test::ServerProcess* server = nullptr;
std::vector<std::string> tokens;

std::string Body(int n) {
  return R"({"name":"ผู้เล่น )" + std::to_string(n) +
         R"(","age":"7","buddy_name":"ครูใจดี","buddy_type":"คุณครู","score":")" + std::to_string(n % 1700) + R"("})";
}

httplib::Client KeepAliveClient() {
  auto client = server->Client();
  client.set_keep_alive(true);
  return client;
}

void Count(benchmark::State& state, int failures) {
  state.SetItemsProcessed(state.iterations());
  state.counters["failures"] = failures;
}

void Health(benchmark::State& state) {
  auto client = KeepAliveClient();
  int failures = 0;
  for (auto _ : state) {
    const auto reply = client.Get("/healthz");
    if (!reply || reply->status != 200) ++failures;
  }
  Count(state, failures);
}

void Save(benchmark::State& state) {
  auto client = KeepAliveClient();
  int failures = 0;
  int n = state.thread_index() * 1000000;
  for (auto _ : state) {
    const auto reply = client.Post("/Services/saveScore", Body(n++), "application/json");
    if (!reply || reply->status != 200) ++failures;
  }
  Count(state, failures);
}

void Ranking(benchmark::State& state) {
  auto client = KeepAliveClient();
  int failures = 0;
  std::size_t next = static_cast<std::size_t>(state.thread_index()) * 7919;
  for (auto _ : state) {
    const auto reply = client.Get(("/Services/genTopTenData/" + tokens[next++ % tokens.size()]).c_str());
    if (!reply || reply->status != 200) ++failures;
  }
  Count(state, failures);
}

// Its connection is closed before the measured runs, so it holds no worker thread.
bool Fill() {
  auto client = KeepAliveClient();
  for (int n = 0; n < kRecords; ++n) {
    const auto reply = client.Post("/Services/saveScore", Body(n), "application/json");
    if (!reply || reply->status != 200) return false;
    tokens.push_back(reply->body);
  }
  return true;
}

BENCHMARK(Health)->Name("Baseline/healthz")->Threads(2)->UseRealTime();
BENCHMARK(Save)->Threads(2)->UseRealTime();
BENCHMARK(Ranking)->Threads(2)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) rates_[run.run_name.function_name] = run.counters.at("items_per_second");
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = rates_["Baseline/healthz"];
    for (const auto& [name, rate] : rates_) {
      std::cout << name << ": " << static_cast<long>(rate) << " requests/s, " << rate / base << " x baseline\n";
    }
  }

private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tq::test::TempDir dir;
  tq::test::ServerProcess process;
  folder = &dir;
  server = &process;
  if (!process.Start({"--sqlite", (dir.Path() / "load.sqlite").string(), "--threads", "2"})) return 1;
  if (!Fill()) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return process.Stop() == 0 ? 0 : 1;
}
