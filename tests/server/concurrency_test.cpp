/*
 * Eight client threads save scores to one running service for three seconds, each asking for its
 * place right after a save. While they run, each thread writes only to its own slot of the shared
 * vectors, and the checks begin after the join. One client then asks for the final place of each
 * acknowledged save. These answers are compared with one another, with the places seen during the
 * run and with the times noted around each save.
 */
#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "service_test.h"

namespace tq::test {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int kClients = 8;
constexpr auto kRunTime = std::chrono::seconds(3);

struct Attempt {
    std::string token;
    std::string name;
    int score = 0;
    // The save took effect somewhere between these two times, so two saves have a certain order
    // only when one span ends before the other begins.
    Clock::time_point sent;
    Clock::time_point acknowledged;
    long placeThen = 0; // the ranking answered right after the save
};

class ConcurrencyTest : public ServiceTest {
protected:
    void SetUp() override { StartService({"--threads", "16"}); }
};

TEST_F(ConcurrencyTest, ManyClientsSavingAtOnceEachSaveStoredOnceInAConsistentOrder) {
    // One slot per client, all made before the threads start, so the outer vectors never move and
    // need no lock.
    std::vector<std::vector<Attempt>> perClient(kClients);
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> clients;
    const auto end = Clock::now() + kRunTime;
    for (int c = 0; c < kClients; ++c) {
        // c is taken by value because the loop changes it while the threads run; what is taken by
        // reference outlives the join.
        clients.emplace_back([&, c] {
            auto client = server.Client();
            std::mt19937 random(static_cast<unsigned>(c));
            for (int n = 0; Clock::now() < end; ++n) {
                Attempt attempt;
                // Client and counter together make the name unique, which placeOf relies on as its
                // key.
                attempt.name = "c" + std::to_string(c) + "-" + std::to_string(n);
                // Rising scores with many ties: new saves keep landing in the top ten, beside ours.
                attempt.score = n / 4 + static_cast<int>(random() % 3);
                attempt.sent = Clock::now();
                const Reply saved = Save(client, ScoreBody(attempt.name, std::to_string(attempt.score)));
                attempt.acknowledged = Clock::now();
                if (saved.status != 200) {
                    ++failures[static_cast<std::size_t>(c)];
                    continue;
                }
                attempt.token = saved.body;
                const Reply reply = RankingOf(client, attempt.token);
                // With exceptions off, a body that is not JSON gives a value that is no object, so
                // it is counted as a failure below.
                const Json ranking = Json::parse(reply.body, nullptr, false);
                if (reply.status != 200 || !ranking.is_object()) {
                    ++failures[static_cast<std::size_t>(c)];
                    continue;
                }
                attempt.placeThen = std::stol(ranking.at("ranking").get<std::string>());
                // The place and the list come from one moment: the row at our place is ours.
                if (attempt.placeThen <= 10 &&
                    ranking.at("topten_data").at(static_cast<std::size_t>(attempt.placeThen - 1)).at("name") !=
                        attempt.name) {
                    ++failures[static_cast<std::size_t>(c)];
                }
                // Kept even after a wrong row was counted: the save was acknowledged, so its final
                // place must still be found.
                perClient[static_cast<std::size_t>(c)].push_back(attempt);
            }
        });
    }
    for (auto& client : clients) client.join();
    for (int c = 0; c < kClients; ++c) EXPECT_EQ(failures[static_cast<std::size_t>(c)], 0) << "client " << c;

    std::vector<Attempt> all;
    for (const auto& attempts : perClient) all.insert(all.end(), attempts.begin(), attempts.end());
    ASSERT_GT(all.size(), 50u);

    // Final places: every acknowledged save exactly once, places 1..N with no gap or repeat.
    auto client = server.Client();
    // These pointers lead into all, which must not grow or shrink from here on.
    std::map<long, const Attempt*> byPlace;
    std::map<std::string, long> placeOf;
    for (const auto& attempt : all) {
        const Reply reply = RankingOf(client, attempt.token);
        ASSERT_EQ(reply.status, 200);
        const long place = std::stol(Json::parse(reply.body).at("ranking").get<std::string>());
        EXPECT_TRUE(byPlace.emplace(place, &attempt).second) << "place " << place << " given twice";
        placeOf[attempt.name] = place;
        EXPECT_LE(attempt.placeThen, place) << "a place can only grow as records are added";
    }
    ASSERT_EQ(byPlace.size(), all.size());
    std::cout << kClients << " clients: " << all.size() << " saves acknowledged, each found once at places 1.."
              << byPlace.size() << "\n";
    EXPECT_EQ(byPlace.begin()->first, 1);
    // N different whole places with lowest 1 and highest N leave no room for a gap: three of them
    // can only be 1, 2 and 3.
    EXPECT_EQ(byPlace.rbegin()->first, static_cast<long>(all.size()));

    // Higher scores first; equal scores by save: one acknowledged before another was sent ranks above it.
    const Attempt* previous = nullptr;
    for (const auto& [place, attempt] : byPlace) {
        if (previous) {
            EXPECT_GE(previous->score, attempt->score) << "at place " << place;
        }
        previous = attempt;
    }
    std::map<int, std::vector<const Attempt*>> byScore;
    for (const auto& attempt : all) byScore[attempt.score].push_back(&attempt);
    for (auto& [score, group] : byScore) {
        for (const Attempt* a : group) {
            for (const Attempt* b : group) {
                // Saves that overlapped in time may stand in either order and are passed over, as
                // is an attempt paired with itself.
                if (a->acknowledged < b->sent) {
                    ASSERT_LT(placeOf[a->name], placeOf[b->name]) << a->name << " " << b->name;
                }
            }
        }
    }
}

} // namespace
} // namespace tq::test
