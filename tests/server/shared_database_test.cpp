#include <set>
#include <thread>

#include "service_test.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

using SharedDatabaseTest = ServiceTest;

// Two service processes on one database, saving at the same time, give one ranking.
TEST_F(SharedDatabaseTest, TwoProcessesShareOneRanking) {
  ServerProcess second;
  ASSERT_TRUE(second.Start(storeArgs_));
  std::vector<std::string> tokens[2];
  std::thread writers[2];
  ServerProcess* servers[2] = {&server_, &second};
  for (int s = 0; s < 2; ++s) {
    writers[s] = std::thread([&, s] {
      auto client = servers[s]->Client();
      for (int n = 0; n < 60; ++n) {
        const Reply saved = Save(client, ScoreBody("s" + std::to_string(s) + "-" + std::to_string(n), std::to_string(n % 4)));
        if (saved.status == 200) tokens[s].push_back(saved.body);
      }
    });
  }
  for (auto& writer : writers) writer.join();
  ASSERT_EQ(tokens[0].size() + tokens[1].size(), 120u);

  std::set<std::string> places;
  for (int s = 0; s < 2; ++s) {
    for (const auto& token : tokens[s]) {
      // Asked of the other process than the one that saved it.
      auto client = servers[1 - s]->Client();
      const Reply reply = RankingOf(client, token);
      ASSERT_EQ(reply.status, 200);
      places.insert(Json::parse(reply.body).at("ranking").get<std::string>());
    }
  }
  EXPECT_EQ(places.size(), 120u);
  EXPECT_EQ(*places.begin(), "1");
}

}  // namespace
}  // namespace tq::test
