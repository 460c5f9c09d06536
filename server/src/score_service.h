#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "access_log_writer.h"
#include "health_probe.h"
#include "http_server.h"
#include "rate_limiter.h"
#include "score_record_parser.h"
#include "score_store.h"
#include "service_metrics.h"
#include "worker_pool.h"

namespace tq {

struct ServiceOptions {
    RecordLimits record;
    std::int32_t maxScore = 10000;
    double saveRate = 2;   // saves a second per client address, on average; 0 for no limit
    double saveBurst = 60; // saves one address may make at once
    int threads = 8;       // workers for rankings and boards, one store connection each
    int utcOffsetMinutes = 420;
    int boardRefreshSeconds = 30;
    int keepDays = 0; // 0 keeps records for ever
};

// The service behind the HTTP layer: the game's two requests, the public board, health and
// metrics. Nothing here blocks an HTTP thread: saves wait for the group commit, reads run on
// the workers.
class ScoreService {
public:
    ScoreService(ScoreStore& store, const ServiceOptions& options);
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;
    ~ScoreService();

    void Handle(HttpRequest request, HttpResponder respond);
    // The access log line and the metrics of one reply.
    void Observe(const HttpExchange& exchange);
    void SetOpenConnections(std::function<std::size_t()> count);
    // Removes records older than the days kept, now; the service also does so every hour.
    std::int64_t RemoveExpired();
    // Once no more requests come: lets the workers and the store finish what they hold.
    void Shutdown();

private:
    void SaveScore(const HttpRequest& request, const HttpResponder& respond);
    void CheckHealth(const HttpResponder& respond);
    void OnWorker(const HttpResponder& respond, std::function<HttpReply()> work);
    HttpReply RankingReply(const std::string& token);
    HttpReply RankingReply(const Ranking& ranking);
    HttpReply BoardReply(bool json);
    HttpReply StoreFailure(const std::string& message);
    void RetentionLoop();

    ScoreStore& store;
    const ServiceOptions options;
    ServiceMetrics metrics;
    RateLimiter saveLimiter;
    HealthProbe health;
    std::function<std::size_t()> openConnections;
    AccessLogWriter accessLog;
    // When a save last failed, in steady-clock ticks: a store that refuses saves is not healthy
    // however small a probe still fits.
    std::atomic<std::int64_t> lastSaveFailure{0};
    std::unique_ptr<WorkerPool> workers;
    std::mutex retentionMutex;
    std::condition_variable retentionWake;
    bool stopping = false;
    std::thread retention;
};

} // namespace tq
