#include <set>
#include <thread>

#include "service_test.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

using SharedDatabaseTest = ServiceTest;

// Two service processes on one database, saving at the same time, give one ranking; a record
// hidden by the moderator leaves it in both at once.
TEST_F(SharedDatabaseTest, TwoProcessesShareOneRanking) {
    ServerProcess second;
    std::vector<std::string> args = storeArgs;
    args.insert(args.end(), {"--save-rate", "0"});
    ASSERT_TRUE(second.Start(args));
    std::vector<std::string> tokens[2];
    std::thread writers[2];
    ServerProcess* servers[2] = {&server, &second};
    for (int s = 0; s < 2; ++s) {
        writers[s] = std::thread([&, s] {
            auto client = servers[s]->Client();
            for (int n = 0; n < 60; ++n) {
                const Reply saved =
                    Save(client, ScoreBody("s" + std::to_string(s) + "-" + std::to_string(n), std::to_string(n % 4)));
                if (saved.status == 200) tokens[s].push_back(saved.body);
            }
        });
    }
    for (auto& writer : writers) writer.join();
    ASSERT_EQ(tokens[0].size() + tokens[1].size(), 120u);

    auto places = [&] {
        std::set<long> seen;
        for (int s = 0; s < 2; ++s) {
            // Asked of the other process than the one that saved it.
            auto client = servers[1 - s]->Client();
            for (const auto& token : tokens[s]) seen.insert(PlaceOf(client, token));
        }
        return seen;
    };
    std::set<long> before = places();
    EXPECT_EQ(before.size(), 120u);
    EXPECT_EQ(*before.begin(), 1);
    EXPECT_EQ(*before.rbegin(), 120);

    // The best record of all: hiding it moves every other record up by one, in both processes.
    std::string best;
    for (int s = 0; s < 2 && best.empty(); ++s) {
        auto client = servers[s]->Client();
        for (const auto& token : tokens[s]) {
            if (PlaceOf(client, token) == 1) best = token;
        }
    }
    ASSERT_FALSE(best.empty());
    ASSERT_EQ(RunTool({"admin", "hide", best}), 0);
    std::set<long> after = places();
    EXPECT_EQ(after.size(), 120u); // 119 places and the hidden record's 0
    EXPECT_EQ(*after.begin(), 0);
    EXPECT_EQ(*std::next(after.begin()), 1);
    EXPECT_EQ(*after.rbegin(), 119);
}

} // namespace
} // namespace tq::test
