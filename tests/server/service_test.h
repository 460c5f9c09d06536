#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server_process.h"
#include "test_store.h"

namespace tq::test {

// A score record as the game writes it: members in order, string values.
std::string ScoreBody(const std::string& name, const std::string& score, const std::string& buddyName = "ครูใจดี",
                      const std::string& buddyType = "คุณครู", const std::string& age = "7");

Reply Send(HttpClient& client, const std::string& method, const std::string& path, const std::string& body = "");
Reply Save(HttpClient& client, const std::string& body);
Reply RankingOf(HttpClient& client, const std::string& token);
// The place the ranking reply gives, or -1 when there was none.
long PlaceOf(HttpClient& client, const std::string& token);

// Starts the real program on a new, empty store of this binary's backend.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { StartService({}); }
    // Stops the running program, if any, and starts it again on the same store with extra flags.
    void StartService(const std::vector<std::string>& extraArgs, const std::vector<std::string>& prefix = {});
    // Runs the program once as a tool on the same store (admin, export, import, backup) and
    // returns its exit status; what it printed goes to output.
    int RunTool(const std::vector<std::string>& args, std::string* output = nullptr);

    std::vector<std::string> storeArgs;
    ServerProcess server;
};

} // namespace tq::test
