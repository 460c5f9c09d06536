#include "score_service.h"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <mutex>
#include <optional>

#include "access_log.h"
#include "request_error.h"
#include "token.h"
#include "top_ten_page.h"

namespace tq {
namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kSavePath = "/Services/saveScore";
constexpr const char* kRankingPrefix = "/Services/genTopTenData/";

thread_local std::optional<std::chrono::steady_clock::time_point> requestStart;

void ReplyError(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", message}}.dump(), kJson);
}

std::string DefaultMessage(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "unknown path";
    case 405: return "method not allowed";
    case 413: return "body too large";
    case 414: return "path too long";
    case 503: return "storage unavailable";
    default: return status >= 500 ? "internal error" : "request refused";
  }
}

// The one method each known path answers; empty for paths the service does not have.
std::string AllowedMethod(const std::string& path) {
  if (path == kSavePath) return "POST";
  if (path == "/" || path == "/healthz" || path.starts_with(kRankingPrefix)) return "GET";
  return "";
}

void Unrouted(const httplib::Request& request, httplib::Response& response) {
  const std::string allowed = AllowedMethod(request.path);
  if (allowed.empty()) return ReplyError(response, 404, "unknown path");
  response.set_header("Allow", allowed);
  ReplyError(response, 405, "method not allowed; use " + allowed);
}

void LogAccess(const httplib::Request& request, const httplib::Response& response) {
  double milliseconds = 0;
  if (requestStart) {
    const auto elapsed = std::chrono::steady_clock::now() - *requestStart;
    milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
    requestStart.reset();
  }
  static std::mutex logMutex;
  const std::string line = AccessLogLine(std::chrono::system_clock::now(), request.method, request.path,
                                         response.status, response.body.size(), milliseconds);
  std::lock_guard lock(logMutex);
  std::cout << line << '\n' << std::flush;
}

}  // namespace

ScoreService::ScoreService(ScoreStore& store, const ServiceLimits& limits) : store_(store), limits_(limits) {}

void ScoreService::Install(httplib::Server& server) {
  server.set_payload_max_length(limits_.maxBodyBytes);
  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    requestStart = std::chrono::steady_clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Post(kSavePath, [this](const auto& request, auto& response) { SaveScore(request, response); });
  server.Get(std::string(kRankingPrefix) + "(.*)",
             [this](const auto& request, auto& response) { GenTopTenData(request, response); });
  server.Get("/", [this](const auto& request, auto& response) { Board(request, response); });
  server.Get("/healthz", [this](const auto& request, auto& response) { Health(request, response); });
  server.Get(".*", Unrouted);
  server.Post(".*", Unrouted);
  server.Put(".*", Unrouted);
  server.Patch(".*", Unrouted);
  server.Delete(".*", Unrouted);
  server.Options(".*", Unrouted);

  server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const RequestError& refused) {
      ReplyError(response, refused.Status(), refused.what());
    } catch (const StoreError& failure) {
      std::cerr << "toothquest-scores: store: " << failure.what() << std::endl;
      ReplyError(response, 503, "storage unavailable");
    } catch (const std::exception& failure) {
      std::cerr << "toothquest-scores: " << failure.what() << std::endl;
      ReplyError(response, 500, "internal error");
    } catch (...) {
      ReplyError(response, 500, "internal error");
    }
  });
  // Replies the library makes itself (bad request line, body over the limit) get a JSON body too.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) ReplyError(response, response.status, DefaultMessage(response.status));
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_logger(LogAccess);
}

void ScoreService::SaveScore(const httplib::Request& request, httplib::Response& response) {
  const ScoreRecord record = ParseScoreRecord(request.body, limits_.record);
  const std::string token = NewToken();
  store_.Save(token, record);
  response.set_content(token, "text/plain; charset=utf-8");
}

void ScoreService::GenTopTenData(const httplib::Request& request, httplib::Response& response) {
  const std::string token = request.matches[1];
  const auto ranking = IsWellFormedToken(token) ? store_.RankOf(token) : std::nullopt;
  if (!ranking) return ReplyError(response, 404, "unknown token");
  nlohmann::ordered_json body;
  body["topten_data"] = nlohmann::ordered_json::array();
  for (const auto& record : ranking->topTen) body["topten_data"].push_back(ToJson(record));
  body["ranking"] = std::to_string(ranking->place);
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

void ScoreService::Board(const httplib::Request&, httplib::Response& response) {
  response.set_content(RenderTopTenPage(store_.TopTen()), "text/html; charset=utf-8");
}

void ScoreService::Health(const httplib::Request&, httplib::Response& response) {
  store_.Ping();
  response.set_content(R"({"status":"ok"})", kJson);
}

}  // namespace tq
