#include <signal.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "run_program.h"
#include "service_test.h"
#include "temp_dir.h"

namespace tq::test {
namespace {

using ServiceProcessTest = ServiceTest;

TEST_F(ServiceProcessTest, StopsCleanlyOnSigterm) {
  auto client = server_.Client();
  ASSERT_EQ(Save(client, ScoreBody("n", "1")).status, 200);
  EXPECT_EQ(server_.Stop(), 0);
}

TEST_F(ServiceProcessTest, StopsCleanlyOnSigintRightAfterStarting) {
  EXPECT_EQ(server_.Stop(SIGINT), 0);
  StartService({});
  EXPECT_EQ(server_.Stop(SIGINT), 0);
}

TEST_F(ServiceProcessTest, HealthCheckAnswersOk) {
  auto client = server_.Client();
  const Reply health = Send(client, "GET", "/healthz");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, R"({"status":"ok"})");
}

TEST_F(ServiceProcessTest, AccessLogHasOneLinePerRequestAndNoPersonalData) {
  auto client = server_.Client();
  const std::string name = "น้องความลับ";
  const Reply saved = Save(client, ScoreBody(name, "77", "แม่ความลับ"));
  ASSERT_EQ(saved.status, 200);
  RankingOf(client, saved.body);
  Send(client, "GET", "/");
  Send(client, "GET", "/nothing\nforged 200 line");
  ASSERT_EQ(server_.Stop(), 0);
  std::istringstream log(server_.Output());
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) {
    if (line != "stopped") lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 4u) << server_.Output();
  // Workers write their lines as they finish, so the order may differ from the requests'.
  auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count("POST /Services/saveScore 200"), 1) << server_.Output();
  EXPECT_EQ(count("GET /Services/genTopTenData/"), 1) << server_.Output();
  EXPECT_EQ(count("GET / 200"), 1) << server_.Output();
  EXPECT_EQ(count(" 404 "), 1) << server_.Output();
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("ความลับ"), std::string::npos) << line;
    EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
  }
}

TEST(ServiceSettingsTest, HelpListsEverySetting) {
  TempDir folder;
  const std::string out = (folder.Path() / "help.txt").string();
  ASSERT_EQ(RunProgram({TQ_SCORES_BINARY, "--help"}, out), 0);
  std::ifstream file(out);
  const std::string help((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char* flag : {"--bind", "--port", "--sqlite", "--postgres", "--tls-cert", "--tls-key", "--max-body-bytes",
                           "--max-member-chars", "--threads", "TQ_PORT", "TQ_POSTGRES"}) {
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
  }
}

TEST(ServiceSettingsTest, RefusesToStartOnBadSettings) {
  TempDir folder;
  const std::string db = (folder.Path() / "s.sqlite").string();
  const std::string missing = (folder.Path() / "missing.pem").string();
  const std::vector<std::vector<std::string>> bad = {
      {"--port", "70000"},
      {"--threads", "0"},
      {"--tls-cert", db},  // a certificate without its key would silently mean plain HTTP
      {"--tls-cert", missing, "--tls-key", missing},
      {"--sqlite", db, "--postgres", "host=127.0.0.1"},
      {"--sqlite", (folder.Path() / "no" / "such" / "dir.sqlite").string()},
  };
  std::ofstream(db) << "";
  for (const auto& args : bad) {
    std::vector<std::string> command = {TQ_SCORES_BINARY, "--port", "0"};
    command.insert(command.end(), args.begin(), args.end());
    EXPECT_NE(RunProgram(command), 0) << args[0];
  }
}

}  // namespace
}  // namespace tq::test
