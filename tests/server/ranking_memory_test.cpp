#include <algorithm>
#include <chrono>
#include <fstream>

#include "service_test.h"
#include "temp_dir.h"
#include "utc_time.h"

namespace tq::test {
namespace {

using Clock = std::chrono::steady_clock;

long FromMemory(HttpClient& client) {
    const std::string metrics = Send(client, "GET", "/metrics").body;
    const std::string name = "toothquest_rankings_from_memory_total ";
    const auto at = metrics.find("\n" + name);
    return at == std::string::npos ? -1 : std::stol(metrics.substr(at + 1 + name.size()));
}

struct Saved {
    std::string token;
    int score;
    bool hidden = false;
};

// Every visible record's place as a sorted list gives it: higher score first, then earlier save.
void ExpectPlaces(HttpClient& client, const std::vector<Saved>& saved) {
    std::vector<const Saved*> visible;
    for (const auto& record : saved) {
        if (!record.hidden) visible.push_back(&record);
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const Saved* a, const Saved* b) { return a->score > b->score; });
    for (std::size_t i = 0; i < visible.size(); ++i) {
        EXPECT_EQ(PlaceOf(client, visible[i]->token), static_cast<long>(i + 1)) << "score " << visible[i]->score;
    }
    for (const auto& record : saved) {
        if (record.hidden) {
            EXPECT_EQ(PlaceOf(client, record.token), 0);
        }
    }
}

// Asks for a ranking until the copy in memory answers it. Each try waits on the service's
// own replies, which pace the loop; the deadline only bounds a copy that never loads.
bool WaitUntilFromMemory(HttpClient& client, const std::string& token) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        const long before = FromMemory(client);
        RankingOf(client, token);
        if (FromMemory(client) > before) return true;
    }
    return false;
}

using RankingMemoryTest = ServiceTest;

TEST_F(RankingMemoryTest, AnswersFromMemoryAndFollowsEveryWriterAtOnce) {
    auto client = server.Client();
    std::vector<Saved> saved;
    auto save = [&](int score) {
        const Reply reply = Save(client, ScoreBody("ผู้เล่น " + std::to_string(saved.size()), std::to_string(score)));
        ASSERT_EQ(reply.status, 200);
        saved.push_back({reply.body, score});
    };
    for (int i = 0; i < 25; ++i) save((i * 37) % 11 * 10);
    ASSERT_TRUE(WaitUntilFromMemory(client, saved.front().token));
    ExpectPlaces(client, saved);

    // The service's own saves are in the copy as soon as they are acknowledged.
    for (int i = 0; i < 15; ++i) save((i * 53) % 13 * 10);
    const long before = FromMemory(client);
    ExpectPlaces(client, saved);
    EXPECT_EQ(FromMemory(client) - before, static_cast<long>(saved.size()));

    // Another process hides a record: every place follows at once, from memory or not.
    const auto best =
        std::max_element(saved.begin(), saved.end(), [](const Saved& a, const Saved& b) { return a.score < b.score; });
    ASSERT_EQ(RunTool({"admin", "hide", best->token}), 0);
    best->hidden = true;
    ExpectPlaces(client, saved);

    // ...and imports records, old and new, among the ones there.
    TempDir folder;
    const std::string file = (folder.Path() / "more.jsonl").string();
    {
        std::ofstream out(file);
        for (int i = 0; i < 5; ++i) {
            char token[33];
            std::snprintf(token, sizeof token, "%032x", 0xabc0 + i);
            nlohmann::ordered_json line = nlohmann::json::parse(ScoreBody("นำเข้า", std::to_string(i * 25)));
            line["token"] = token;
            line["saved_at"] = UtcText(std::chrono::system_clock::now() - std::chrono::hours(i));
            line["hidden"] = false;
            out << line.dump() << '\n';
            saved.push_back({token, i * 25});
        }
    }
    ASSERT_EQ(RunTool({"import", file}), 0);
    ExpectPlaces(client, saved);
    ASSERT_TRUE(WaitUntilFromMemory(client, saved.back().token));
    ExpectPlaces(client, saved);
    save(55);
    ExpectPlaces(client, saved);
    EXPECT_EQ(RankingOf(client, "0123456789abcdef0123456789abcdef").status, 404);
}

} // namespace
} // namespace tq::test
