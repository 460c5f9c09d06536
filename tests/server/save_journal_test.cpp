#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "save_journal.h"
#include "service_test.h"
#include "sqlite_connection.h"
#include "temp_dir.h"
#include "token.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

StoredRecord JournalRecord(const std::string& name, std::int32_t score) {
    return {NewToken(), {name, "6", "ฟันดี", "หมอฟัน", score}, "2026-01-05T08:00:00.000Z", false};
}

// How many times each token is in the store, read by the export tool.
std::map<std::string, int> ExportedTokens(const std::string& output) {
    std::map<std::string, int> counts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) ++counts[Json::parse(line).at("token").get<std::string>()];
    }
    return counts;
}

class SaveJournalTest : public ServiceTest {
protected:
    std::string StorePath() const { return storeArgs.at(1); }
    std::string JournalPath() const { return StorePath() + "-saves"; }

    std::map<std::string, int> StoredTokens() {
        TempDir folder;
        const std::string file = (folder.Path() / "all.jsonl").string();
        EXPECT_EQ(RunTool({"export", "--output", file}), 0);
        std::ifstream in(file);
        return ExportedTokens(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
};

TEST_F(SaveJournalTest, KillNineWhileTheStoreIsBehindKeepsEveryAcknowledgedSaveExactlyOnce) {
    auto client = server.Client();
    std::vector<std::string> acknowledged;
    // Already in the store, and still in the journal when the crash comes: replayed, not doubled.
    for (int i = 0; i < 20; ++i) {
        const Reply saved = Save(client, ScoreBody("ก่อน " + std::to_string(i), std::to_string(i % 7)));
        ASSERT_EQ(saved.status, 200);
        acknowledged.push_back(saved.body);
    }
    ASSERT_GT(PlaceOf(client, acknowledged.back()), 0);
    {
        // Another writer holds the store, so whatever is saved now is only in the journal.
        SqliteConnection holder(StorePath());
        holder.Exec("PRAGMA busy_timeout = 5000");
        holder.Exec("BEGIN IMMEDIATE");
        std::vector<std::thread> writers;
        std::mutex acknowledgedMutex;
        for (int w = 0; w < 4; ++w) {
            writers.emplace_back([&, w] {
                auto own = server.Client();
                for (int n = 0; n < 15; ++n) {
                    const Reply saved = Save(own, ScoreBody("ระหว่าง " + std::to_string(w * 100 + n), "5"));
                    ASSERT_EQ(saved.status, 200);
                    std::lock_guard lock(acknowledgedMutex);
                    acknowledged.push_back(saved.body);
                }
            });
        }
        for (auto& writer : writers) writer.join();
        auto count = holder.Query("SELECT COUNT(*) FROM scores");
        ASSERT_TRUE(count->Step());
        EXPECT_EQ(count->Int(0), 20) << "the saves under the lock should be in the journal only";
        server.Kill();
        holder.Exec("ROLLBACK");
    }
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        StartService({});
        if (restart == 0) {
            EXPECT_TRUE(server.WaitForErrors("60 saves from")) << server.Errors();
        }
        const auto stored = StoredTokens();
        EXPECT_EQ(stored.size(), acknowledged.size());
        for (const auto& token : acknowledged) {
            const auto found = stored.find(token);
            ASSERT_NE(found, stored.end()) << "acknowledged save lost: " << token;
            EXPECT_EQ(found->second, 1) << token;
        }
        // The board and the rankings tell the same order: the places are 1..n, and the best
        // ones are the board's.
        client = server.Client();
        std::set<long> places;
        for (const auto& token : acknowledged) places.insert(PlaceOf(client, token));
        EXPECT_EQ(places.size(), acknowledged.size());
        EXPECT_EQ(*places.begin(), 1);
        EXPECT_EQ(*places.rbegin(), static_cast<long>(acknowledged.size()));
        const Json board = Json::parse(Send(client, "GET", "/board.json").body);
        const Json ranking = Json::parse(RankingOf(client, acknowledged.front()).body);
        ASSERT_EQ(board.at("all").size(), 10u) << board.dump();
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(board.at("all")[i].at("name"), ranking.at("topten_data")[i].at("name"));
        }
        // A second crash right after the replay adds nothing either.
        server.Kill();
    }
}

TEST_F(SaveJournalTest, KillNineAfterTheJournalStartedOverSeveralTimesKeepsEverySaveOnce) {
    // Long members fill the journal's first megabyte within a few hundred saves.
    std::string longText;
    for (int i = 0; i < 90; ++i) longText += "ฟ";
    std::mutex acknowledgedMutex;
    std::condition_variable acknowledgedMore;
    std::vector<std::string> acknowledged;
    std::atomic<bool> stop = false;
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            auto client = server.Client();
            client.SetTimeout(std::chrono::seconds(5));
            for (int n = 0; !stop; ++n) {
                const std::string name = std::to_string(w) + "-" + std::to_string(n) + longText;
                const Reply saved = Save(client, ScoreBody(name, std::to_string(n % 40), longText, longText, longText));
                if (saved.status == 0) break; // the server is gone
                if (saved.status != 200) continue;
                std::lock_guard lock(acknowledgedMutex);
                acknowledged.push_back(saved.body);
                acknowledgedMore.notify_all();
            }
        });
    }
    {
        std::unique_lock lock(acknowledgedMutex);
        acknowledgedMore.wait_for(lock, std::chrono::seconds(60), [&] { return acknowledged.size() >= 3000; });
    }
    server.Kill();
    stop = true;
    for (auto& writer : writers) writer.join();
    ASSERT_GE(acknowledged.size(), 3000u);

    StartService({});
    const auto stored = StoredTokens();
    // Saves in flight at the kill may be stored without an answer; none twice, none acknowledged lost.
    EXPECT_GE(stored.size(), acknowledged.size());
    for (const auto& [token, count] : stored) EXPECT_EQ(count, 1) << token;
    for (const auto& token : acknowledged) EXPECT_TRUE(stored.contains(token)) << "acknowledged save lost: " << token;
}

// The service started on a store whose journal a test wrote.
class WrittenJournalTest : public ::testing::Test {
protected:
    TempDir folder;
    std::string store = (folder.Path() / "scores.sqlite").string();
    std::unique_ptr<SaveJournal> journal = SaveJournal::Open(store + "-saves");

    void Start() {
        journal.reset(); // its lock, as a crashed owner's would be
        ASSERT_TRUE(server.Start({"--sqlite", store}));
    }
    long PlaceNow(const std::string& token) {
        auto client = server.Client();
        return PlaceOf(client, token);
    }

    ServerProcess server;
};

TEST_F(WrittenJournalTest, ATornLastRecordIsDroppedAndTheOnesBeforeItKept) {
    journal->Restart();
    const StoredRecord first = JournalRecord("หนึ่ง", 30);
    const StoredRecord second = JournalRecord("สอง", 20);
    const StoredRecord torn = JournalRecord("สาม", 10);
    journal->Append({&first, &second});
    const std::uint64_t end = 4096 + journal->Used();
    journal->Append({&torn});
    const std::uint64_t tornEnd = 4096 + journal->Used();
    ASSERT_EQ(truncate((store + "-saves").c_str(), static_cast<off_t>((end + tornEnd) / 2)), 0);
    Start();
    EXPECT_EQ(PlaceNow(first.token), 1);
    EXPECT_EQ(PlaceNow(second.token), 2);
    EXPECT_EQ(PlaceNow(torn.token), -1);
    EXPECT_TRUE(server.WaitForErrors("2 saves from")) << server.Errors();
}

TEST_F(WrittenJournalTest, RecordsOfAnEarlierGenerationAreNeverReplayed) {
    journal->Restart();
    const StoredRecord overwritten = JournalRecord("เก่า", 40);
    const StoredRecord staleA = JournalRecord("เก่าอีก", 30);
    const StoredRecord staleB = JournalRecord("เก่าด้วย", 20);
    journal->Append({&overwritten, &staleA, &staleB});
    // As after those were applied: the journal starts over, and one new save lands on the first
    // old record, leaving the other two old ones whole behind it.
    journal->Restart();
    const StoredRecord fresh = JournalRecord("ใหม่", 10);
    journal->Append({&fresh});
    Start();
    EXPECT_EQ(PlaceNow(fresh.token), 1);
    for (const auto* stale : {&overwritten, &staleA, &staleB}) EXPECT_EQ(PlaceNow(stale->token), -1);
}

TEST_F(SaveJournalTest, ADeletedJournalRefusesEverySaveAfterItAndTheHealthCheck) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "deleted");
        storeArgs.clear();
        StartService({});
        auto client = server.Client();
        std::vector<std::string> acknowledged;
        for (int i = 0; i < 10; ++i) {
            const Reply saved = Save(client, ScoreBody("ก่อน " + std::to_string(i), "3"));
            ASSERT_EQ(saved.status, 200);
            acknowledged.push_back(saved.body);
        }
        if (replace) {
            std::ofstream(JournalPath() + ".other") << "";
            fs::rename(JournalPath() + ".other", JournalPath());
        } else {
            ASSERT_TRUE(fs::remove(JournalPath()));
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Save(client, ScoreBody("หลัง", "4")).status, 503);
        EXPECT_EQ(Send(client, "GET", "/healthz").status, 503);
        EXPECT_TRUE(server.WaitForErrors("-saves was deleted or replaced")) << server.Errors();

        server.Kill();
        StartService({});
        client = server.Client();
        for (const auto& token : acknowledged) EXPECT_GT(PlaceOf(client, token), 0) << "lost: " << token;
        EXPECT_EQ(Save(client, ScoreBody("ต่อ", "2")).status, 200);
        EXPECT_EQ(Send(client, "GET", "/healthz").status, 200);
    }
}

TEST_F(SaveJournalTest, ASecondProcessOnTheStoreSavesItselfAndBothSeeEachOthersSaves) {
    ServerProcess second;
    ASSERT_TRUE(second.Start({"--sqlite", StorePath(), "--save-rate", "0"}));
    EXPECT_TRUE(second.WaitForErrors("another process owns")) << second.Errors();
    auto first = server.Client();
    auto other = second.Client();
    const Reply fromFirst = Save(first, ScoreBody("แรก", "50"));
    const Reply fromSecond = Save(other, ScoreBody("สอง", "60"));
    ASSERT_EQ(fromFirst.status, 200);
    ASSERT_EQ(fromSecond.status, 200);
    // The second's commit is in the store at once; the first's within the applier's lag. Each
    // try waits on the service's reply, which paces the loop; the deadline only bounds a save
    // that never arrives.
    EXPECT_EQ(PlaceOf(first, fromSecond.body), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (PlaceOf(other, fromFirst.body) != 2 && std::chrono::steady_clock::now() < deadline) {}
    EXPECT_EQ(PlaceOf(other, fromFirst.body), 2);

    // The owner dies: the next process to start owns the journal.
    server.Kill();
    EXPECT_EQ(Save(other, ScoreBody("ยังได้", "1")).status, 200);
    StartService({});
    EXPECT_EQ(server.Errors().find("another process owns"), std::string::npos) << server.Errors();
    first = server.Client();
    EXPECT_EQ(PlaceOf(first, fromFirst.body), 2);
    EXPECT_EQ(second.Stop(), 0);
}

} // namespace
} // namespace tq::test
