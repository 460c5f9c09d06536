/*
 * Routes HTTP requests to replies along three paths: answered on the calling thread, handed to the
 * store with a callback, or posted to the worker pool. A refused request keeps the status of its
 * RequestError, while store failures on the save and worker paths are logged, counted and answered
 * with 503. The metrics and the time of the last failed save are shared between these threads.
 * When records are kept for a limited time, one more thread removes old ones every hour, and
 * Shutdown stops it before the workers and the store.
 */
#include "score_service.h"

#include <cmath>
#include <iostream>

#include "access_log.h"
#include "board_page.h"
#include "request_error.h"
#include "store_error_log.h"
#include "token.h"
#include "utc_time.h"

namespace tq {
namespace {

constexpr const char* kJson = "application/json";
// How long one failed save keeps the health check failing, even when the probe write succeeds.
constexpr auto kSaveFailureCounts = std::chrono::seconds(5);
constexpr std::string_view kSavePath = "/Services/saveScore";
constexpr std::string_view kRankingPrefix = "/Services/genTopTenData/";

enum class Endpoint { Save, Ranking, Board, BoardJson, BoardScript, Health, Metrics, None };

// Without a query find gives npos and substr keeps the whole target; "/board.json?x=1" becomes
// "/board.json". The result points into target, which must outlive it.
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

// Paths match exactly, except the ranking prefix, after which anything is taken as the token.
Endpoint EndpointOf(std::string_view path) {
    if (path == kSavePath) return Endpoint::Save;
    if (path.starts_with(kRankingPrefix)) return Endpoint::Ranking;
    if (path == "/") return Endpoint::Board;
    if (path == "/board.json") return Endpoint::BoardJson;
    if (path == "/board.js") return Endpoint::BoardScript;
    if (path == "/healthz") return Endpoint::Health;
    if (path == "/metrics") return Endpoint::Metrics;
    return Endpoint::None;
}

// The route a reply is counted under in the metrics.
std::string_view RouteOf(Endpoint endpoint) {
    switch (endpoint) {
    case Endpoint::Save:
        return "save";
    case Endpoint::Ranking:
        return "ranking";
    case Endpoint::Board:
    case Endpoint::BoardJson:
    case Endpoint::BoardScript:
        return "board";
    case Endpoint::Health:
        return "healthz";
    case Endpoint::Metrics:
        return "metrics";
    case Endpoint::None:
        break;
    }
    return "other";
}

HttpReply Content(std::string body, const char* contentType) {
    HttpReply reply;
    reply.contentType = contentType;
    reply.body = std::move(body);
    return reply;
}

} // namespace

// Members are built in the order the header declares them, so metrics already exists when health
// receives a callback that uses it.
ScoreService::ScoreService(ScoreStore& target, const ServiceOptions& settings)
    : store(target), options(settings), saveLimiter(settings.saveRate, settings.saveBurst),
      health(target, std::chrono::seconds(1),
             [this](const std::string& failure) {
                 LogStoreError(failure);
                 metrics.CountStoreError();
             }),
      openConnections([] { return std::size_t{0}; }), accessLog(std::cout),
      workers(std::make_unique<WorkerPool>(settings.threads)) {
    // Started in the body, when the mutex, the condition variable and stopping are all
    // constructed. With keepDays 0 there is no thread, and Shutdown finds nothing to join.
    if (options.keepDays > 0) retention = std::thread([this] { RetentionLoop(); });
}

// After an explicit Shutdown this second run finds no thread and no workers, and only drains and
// flushes again.
ScoreService::~ScoreService() { Shutdown(); }

// Call this before requests arrive: /metrics reads the function without a lock.
void ScoreService::SetOpenConnections(std::function<std::size_t()> count) { openConnections = std::move(count); }

void ScoreService::Shutdown() {
    {
        // Setting the flag under the mutex keeps the loop from missing the wake between testing
        // stopping and going to sleep.
        std::lock_guard lock(retentionMutex);
        stopping = true;
    }
    retentionWake.notify_all();
    if (retention.joinable()) retention.join();
    workers.reset();
    // Save callbacks use this object, so the store must have run them before the members are
    // destroyed.
    store.Drain();
    accessLog.Flush();
}

void ScoreService::Handle(HttpRequest request, HttpResponder respond) {
    const std::string_view path = PathOf(request.target);
    const Endpoint endpoint = EndpointOf(path);
    if (endpoint == Endpoint::None) return respond(JsonError(404, "unknown path"));
    // Every page that answers GET answers HEAD too; the HTTP layer sends its head alone.
    const bool save = endpoint == Endpoint::Save;
    // The conditional binds more loosely than ||, so GET and HEAD both belong to the branch for
    // everything but saves.
    const bool allowed = save ? request.method == "POST" : request.method == "GET" || request.method == "HEAD";
    if (!allowed) {
        const char* methods = save ? "POST" : "GET, HEAD";
        HttpReply reply = JsonError(405, std::string("method not allowed; use ") + methods);
        reply.headers.emplace_back("Allow", methods);
        return respond(std::move(reply));
    }
    // These handlers cover only what runs on this thread. Work given to OnWorker throws on another
    // thread and is caught there.
    try {
        switch (endpoint) {
        case Endpoint::Save:
            return SaveScore(request, respond);
        case Endpoint::Ranking: {
            // Copied because path points into request, which may be gone when the worker runs.
            std::string token(path.substr(kRankingPrefix.size()));
            if (IsWellFormedToken(token)) {
                // A ranking already in memory is answered here without queueing. Otherwise the
                // worker asks the store, and a badly formed token also goes there to get its 404.
                if (auto ranking = store.RankFromMemoryNow(token)) return respond(RankingReply(*ranking));
            }
            return OnWorker(respond, [this, token = std::move(token)] { return RankingReply(token); });
        }
        case Endpoint::Board:
            return OnWorker(respond, [this] { return BoardReply(false); });
        case Endpoint::BoardJson:
            return OnWorker(respond, [this] { return BoardReply(true); });
        case Endpoint::BoardScript:
            return respond(Content(std::string(BoardScript()), "text/javascript; charset=utf-8"));
        case Endpoint::Health:
            return CheckHealth(respond);
        case Endpoint::Metrics:
            return respond(Content(metrics.Render(openConnections()), "text/plain; version=0.0.4; charset=utf-8"));
        case Endpoint::None:
            break;
        }
    } catch (const RequestError& refused) {
        respond(JsonError(refused.Status(), refused.what()));
    } catch (const std::exception& failure) {
        std::cerr << "toothquest-scores: " << failure.what() << std::endl;
        respond(JsonError(500, "internal error"));
    }
}

void ScoreService::SaveScore(const HttpRequest& request, const HttpResponder& respond) {
    // The limiter is asked before the body is parsed, so malformed saves go through it as well.
    const double wait = saveLimiter.Take(request.clientAddress, RateLimiter::Clock::now());
    if (wait > 0) {
        HttpReply reply = JsonError(429, "too many saves from this address; try again later");
        // Rounded up, so a wait of 0.3 seconds is sent as 1 and not as 0.
        reply.headers.emplace_back("Retry-After", std::to_string(static_cast<long>(std::ceil(wait))));
        return respond(std::move(reply));
    }
    ScoreRecord record = ParseScoreRecord(request.body, options.record);
    CheckScoreRange(record.score, options.maxScore);
    std::string token = NewToken();
    // The client gets its token only from this callback, once the record is durable. It runs on
    // the store's writer thread, possibly after this method has returned, so respond and token are
    // captured by copy.
    store.Save({token, std::move(record), "", false},
               [this, respond, token](SaveOutcome outcome, const std::string& failure) {
                   if (outcome == SaveOutcome::Stored) return respond(Content(token, "text/plain; charset=utf-8"));
                   lastSaveFailure = std::chrono::steady_clock::now().time_since_epoch().count();
                   // A duplicate token is answered like a failed save, without another try; it
                   // needs its own text because failure is set only for Failed.
                   respond(StoreFailure(outcome == SaveOutcome::Duplicate ? "a new token was already taken" : failure));
               });
}

void ScoreService::CheckHealth(const HttpResponder& respond) {
    health.Check([this, respond](const std::string& failure) {
        const auto sinceSaveFailed = std::chrono::steady_clock::now().time_since_epoch() -
                                     std::chrono::steady_clock::duration(lastSaveFailure.load());
        // Zero means no save has failed yet. A save that failed 3 seconds ago gives 503 although
        // the probe succeeded; from 5 seconds on the probe alone decides.
        const bool savesFailing = lastSaveFailure != 0 && sinceSaveFailed < kSaveFailureCounts;
        if (failure.empty() && !savesFailing) return respond(Content(R"({"status":"ok"})", kJson));
        HttpReply reply = Content(R"({"status":"failing","error":"the store cannot be written"})", kJson);
        reply.status = 503;
        respond(std::move(reply));
    });
}

void ScoreService::OnWorker(const HttpResponder& respond, std::function<HttpReply()> work) {
    // The pool is gone once Shutdown has reset it.
    if (!workers) return respond(JsonError(503, "the service is stopping"));
    workers->Post([this, respond, work = std::move(work)] {
        try {
            respond(work());
        } catch (const RequestError& refused) {
            respond(JsonError(refused.Status(), refused.what()));
        } catch (const StoreError& failure) {
            // StoreError is also a std::exception, so its handler must come before the general
            // one, or the reply would be 500.
            respond(StoreFailure(failure.what()));
        } catch (const std::exception& failure) {
            std::cerr << "toothquest-scores: " << failure.what() << std::endl;
            respond(JsonError(500, "internal error"));
        }
    });
}

// The message goes to the log only; the client sees a general text.
HttpReply ScoreService::StoreFailure(const std::string& message) {
    LogStoreError(message);
    metrics.CountStoreError();
    return JsonError(503, "storage unavailable");
}

HttpReply ScoreService::RankingReply(const std::string& token) {
    // A badly formed token never reaches the store and gets the same 404 as an unknown one.
    const auto ranking = IsWellFormedToken(token) ? store.RankOf(token) : std::nullopt;
    if (!ranking) throw RequestError(404, "unknown token");
    return RankingReply(*ranking);
}

HttpReply ScoreService::RankingReply(const Ranking& ranking) {
    std::string list;
    if (!ranking.topTenJson) {
        auto records = nlohmann::ordered_json::array();
        for (const auto& record : ranking.List()) records.push_back(ToJson(record));
        // The replace handler puts U+FFFD in place of invalid UTF-8, where the default would
        // throw.
        list = records.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (ranking.fromMemory) metrics.CountRankingFromMemory();
    const std::string& shown = ranking.topTenJson ? *ranking.topTenJson : list;
    const std::string place = std::to_string(ranking.place);
    HttpReply reply;
    reply.contentType = kJson;
    // The fixed pieces appended below take 29 characters, so 32 spare bytes let the body be built
    // without growing.
    reply.body.reserve(shown.size() + place.size() + 32);
    reply.body.append("{\"topten_data\":").append(shown).append(",\"ranking\":\"").append(place).append("\"}");
    return reply;
}

HttpReply ScoreService::BoardReply(bool json) {
    // One instant serves both starts, so today and week cannot fall on different sides of
    // midnight.
    const auto now = std::chrono::system_clock::now();
    Board board;
    board.today = store.TopTen(UtcText(StartOfDay(now, options.utcOffsetMinutes)));
    board.week = store.TopTen(UtcText(StartOfWeek(now, options.utcOffsetMinutes)));
    board.allTime = store.TopTen("");
    if (json) return Content(BoardJson(board), kJson);
    return Content(RenderBoardPage(board, options.boardRefreshSeconds), "text/html; charset=utf-8");
}

void ScoreService::Observe(const HttpExchange& exchange) {
    const std::string_view path = PathOf(exchange.target);
    // An exchange without a method counts as "other", whatever its path.
    metrics.CountReply(exchange.method.empty() ? "other" : RouteOf(EndpointOf(path)), exchange.status,
                       exchange.seconds);
    accessLog.Add(AccessLogLine(std::chrono::system_clock::now(), exchange.method, path, exchange.status,
                                exchange.replyBytes, exchange.seconds * 1000));
}

// Exceptions from the removal end here as a logged failure and a 0, because one escaping on the
// retention thread would end the process. A result of 0 therefore does not prove that nothing was
// due.
std::int64_t ScoreService::RemoveExpired() {
    if (options.keepDays <= 0) return 0;
    const auto cutoff = std::chrono::system_clock::now() - std::chrono::days(options.keepDays);
    try {
        const std::int64_t removed = store.RemoveSavedBefore(UtcText(cutoff));
        if (removed > 0) {
            std::cerr << "toothquest-scores: removed " << removed << " records older than " << options.keepDays
                      << " days" << std::endl;
        }
        return removed;
    } catch (const std::exception& failure) {
        LogStoreError(std::string("removing old records: ") + failure.what());
        metrics.CountStoreError();
        return 0;
    }
}

void ScoreService::RetentionLoop() {
    std::unique_lock lock(retentionMutex);
    // Returns true as soon as stopping is set and false after an hour, so the first removal comes
    // one hour after the start.
    while (!retentionWake.wait_for(lock, std::chrono::hours(1), [this] { return stopping; })) {
        // Released during the removal, so Shutdown can set stopping without waiting for the store;
        // wait_for needs it held again.
        lock.unlock();
        RemoveExpired();
        lock.lock();
    }
}

} // namespace tq
