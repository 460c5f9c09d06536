#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server_process.h"
#include "test_store.h"

namespace tq::test {

struct Reply {
  int status = 0;  // 0: no HTTP reply at all
  std::string body;
  std::string contentType;
};

// A score record as the game writes it: members in order, string values.
std::string ScoreBody(const std::string& name, const std::string& score, const std::string& buddyName = "ครูใจดี",
                      const std::string& buddyType = "คุณครู", const std::string& age = "7");

Reply Send(httplib::Client& client, const std::string& method, const std::string& path, const std::string& body = "");
Reply Save(httplib::Client& client, const std::string& body);
Reply RankingOf(httplib::Client& client, const std::string& token);

// Starts the real program on a new, empty store of this binary's backend.
class ServiceTest : public ::testing::Test {
protected:
  void SetUp() override { StartService({}); }
  // Stops the running program, if any, and starts it again on the same store with extra flags.
  void StartService(const std::vector<std::string>& extraArgs);

  std::vector<std::string> storeArgs_;
  ServerProcess server_;
};

}  // namespace tq::test
