#pragma once

#include <cstddef>

#include "score_record_parser.h"
#include "score_store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tq {

struct ServiceLimits {
  std::size_t maxBodyBytes = 16384;
  RecordLimits record;
};

// The HTTP face of the store: the game's two requests, the public board and a health check.
class ScoreService {
public:
  ScoreService(ScoreStore& store, const ServiceLimits& limits);

  // Routes, error replies, the body limit and the access log. The service must outlive the server's run.
  void Install(httplib::Server& server);

private:
  void SaveScore(const httplib::Request& request, httplib::Response& response);
  void GenTopTenData(const httplib::Request& request, httplib::Response& response);
  void Board(const httplib::Request& request, httplib::Response& response);
  void Health(const httplib::Request& request, httplib::Response& response);

  ScoreStore& store_;
  ServiceLimits limits_;
};

}  // namespace tq
