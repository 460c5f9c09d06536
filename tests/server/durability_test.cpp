/*
 * Four threads save scores without pause until the server is killed in the midst of their work.
 * Each acknowledged token goes into one list under a mutex, and a condition variable tells the
 * main thread when there are enough. After a restart each of these tokens must still be found, at
 * a place of its own.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "service_test.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

constexpr int kWriters = 4;

using DurabilityTest = ServiceTest;

TEST_F(DurabilityTest, EveryAcknowledgedSaveSurvivesKillNine) {
    std::mutex acknowledgedMutex;
    std::condition_variable acknowledgedMore;
    std::vector<std::string> acknowledged;
    std::atomic<bool> stop = false;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            auto client = server.Client();
            // A short timeout lets a writer notice soon that the server is gone, so that the join
            // below does not wait long.
            client.SetTimeout(std::chrono::seconds(2));
            for (int n = 0; !stop; ++n) {
                const Reply saved =
                    Save(client, ScoreBody("w" + std::to_string(w) + "-" + std::to_string(n), std::to_string(n % 50)));
                if (saved.status == 200) {
                    std::lock_guard lock(acknowledgedMutex);
                    acknowledged.push_back(saved.body);
                    acknowledgedMore.notify_all();
                } else if (saved.status == 0) {
                    break; // the server is gone
                }
            }
        });
    }
    // Kill in the middle of the stream of saves, once enough of them were acknowledged.
    {
        std::unique_lock lock(acknowledgedMutex);
        acknowledgedMore.wait_for(lock, std::chrono::seconds(30), [&] { return acknowledged.size() > 40; });
    }
    // The kill comes before the stop flag, so the writers are still saving when the process dies.
    server.Kill();
    stop = true;
    for (auto& writer : writers) writer.join();
    // The wait above may also end by its time limit, so the count is checked here. With the
    // writers joined, the list needs no lock.
    ASSERT_GT(acknowledged.size(), 20u);

    StartService({});
    auto client = server.Client();
    std::set<std::string> places;
    for (const auto& token : acknowledged) {
        const Reply reply = RankingOf(client, token);
        ASSERT_EQ(reply.status, 200) << "acknowledged save lost: " << token;
        EXPECT_TRUE(places.insert(Json::parse(reply.body).at("ranking").get<std::string>()).second);
    }
    std::cout << acknowledged.size() << " saves acknowledged before kill -9; all found after the restart\n";
    // The store still takes saves after the crash.
    EXPECT_EQ(Save(client, ScoreBody("after", "1")).status, 200);
}

} // namespace
} // namespace tq::test
