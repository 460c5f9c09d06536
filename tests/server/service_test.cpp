#include "service_test.h"

namespace tq::test {

std::string ScoreBody(const std::string& name, const std::string& score, const std::string& buddyName,
                      const std::string& buddyType, const std::string& age) {
  nlohmann::ordered_json record;
  record["name"] = name;
  record["age"] = age;
  record["buddy_name"] = buddyName;
  record["buddy_type"] = buddyType;
  record["score"] = score;
  return record.dump();
}

Reply Send(httplib::Client& client, const std::string& method, const std::string& path, const std::string& body) {
  httplib::Request request;
  request.method = method;
  request.path = path;
  request.body = body;
  if (!body.empty()) request.set_header("Content-Type", "application/json");
  const auto result = client.send(request);
  if (!result) return {};
  return {result->status, result->body, result->get_header_value("Content-Type")};
}

Reply Save(httplib::Client& client, const std::string& body) {
  return Send(client, "POST", "/Services/saveScore", body);
}

Reply RankingOf(httplib::Client& client, const std::string& token) {
  return Send(client, "GET", "/Services/genTopTenData/" + token);
}

void ServiceTest::StartService(const std::vector<std::string>& extraArgs) {
  if (storeArgs_.empty()) {
    std::string whyNot;
    const auto args = NewStoreArgs(whyNot);
    if (!args) GTEST_SKIP() << whyNot;
    storeArgs_ = *args;
  }
  server_.Stop();
  std::vector<std::string> args = storeArgs_;
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  ASSERT_TRUE(server_.Start(args));
}

}  // namespace tq::test
