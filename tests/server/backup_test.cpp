/*
 * Checks that a backup of a SQLite store can finish while several clients keep saving, and that
 * the copy shows a single moment of the store. The test first makes the store large, then lets
 * saver threads run against the server, takes the backup in the middle of that, and finally opens
 * the copy directly with SQL. The threads share a stop flag and a counter of successful saves,
 * both atomic.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "service_test.h"
#include "sqlite_connection.h"
#include "temp_dir.h"
#include "utc_time.h"

namespace tq::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 2000;
// Pages enough that a copy taking a few at a time needs many steps: tens of megabytes.
constexpr int kFillerMegabytes = 40;
constexpr int kSavers = 4;
// The saves stop by themselves at this point, whatever the backup does.
constexpr auto kLoadFor = std::chrono::seconds(20);

// Writes records with ready-made tokens so that they can be imported in one go. With i % 997 the
// scores 0 to 5 get three records and the others two, so there are ties to count, and every
// fiftieth record is hidden, 40 in all. The stream closes on return, so the file is complete for
// the import.
std::string ImportFile(const std::filesystem::path& folder) {
    const std::string file = (folder / "many.jsonl").string();
    std::ofstream out(file);
    const std::string savedAt = UtcText(std::chrono::system_clock::now() - std::chrono::hours(1));
    for (int i = 0; i < kRecords; ++i) {
        // 32 hex digits and the terminating NUL.
        char token[33];
        std::snprintf(token, sizeof token, "%032x", i + 1);
        nlohmann::ordered_json line = nlohmann::json::parse(
            ScoreBody("ผู้เล่นคนที่ " + std::to_string(i) + std::string(60, 'x'), std::to_string(i % 997)));
        line["token"] = token;
        line["saved_at"] = savedAt;
        line["hidden"] = i % 50 == 0;
        out << line.dump() << '\n';
    }
    return file;
}

// Reads the first column of a query's first row as an integer, for queries that yield a single
// number.
std::int64_t One(SqliteConnection& db, const char* sql) {
    auto query = db.Query(sql);
    EXPECT_TRUE(query->Step()) << sql;
    return query->Int(0);
}

using BackupTest = ServiceTest;

TEST_F(BackupTest, FinishesUnderAStreamOfSavesWithAConsistentCopy) {
    TempDir folder;
    ASSERT_EQ(RunTool({"import", ImportFile(folder.Path())}), 0);
    {
        SqliteConnection store(storeArgs.at(1));
        // The server has the same file open, so a statement here may meet a lock; it then waits up
        // to ten seconds before failing.
        store.Exec("PRAGMA busy_timeout = 10000");
        store.Exec("CREATE TABLE filler (bytes BLOB)");
        for (int i = 0; i < kFillerMegabytes; ++i) store.Exec("INSERT INTO filler VALUES (zeroblob(1048576))");
    }
    std::atomic<bool> stop = false;
    std::atomic<int> saves = 0;
    const auto until = Clock::now() + kLoadFor;
    std::vector<std::thread> savers;
    for (int s = 0; s < kSavers; ++s) {
        // The thread number is captured by value because the loop changes s, while the flag, the
        // counter and the deadline are shared by reference.
        savers.emplace_back([&, s] {
            auto client = server.Client();
            for (int n = 0; !stop && Clock::now() < until; ++n) {
                if (Save(client, ScoreBody("ระหว่าง " + std::to_string(s), std::to_string(n % 997))).status == 200) {
                    ++saves;
                }
            }
        });
    }
    while (saves < 20) std::this_thread::yield(); // the stream is flowing before the copy starts
    const std::string copy = (folder.Path() / "copy.sqlite").string();
    const int status = RunTool({"backup", copy});
    // Taken before the savers are told to stop, or it would say nothing about the load during the
    // backup.
    const bool loadStillOn = Clock::now() < until;
    const int savesBefore = saves;
    stop = true;
    for (auto& saver : savers) saver.join();
    // Checked only after the joins: a failing ASSERT leaves the function, and destroying a thread
    // that is still joinable ends the whole program.
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(loadStillOn) << "the backup finished only once the saves had stopped";
    EXPECT_GT(savesBefore, 20);

    SqliteConnection db(copy);
    {
        auto check = db.Query("PRAGMA integrity_check");
        ASSERT_TRUE(check->Step());
        EXPECT_EQ(check->Text(0), "ok");
    }
    // One moment of the store: the tie counts, the tree and the records agree.
    const std::int64_t records = One(db, "SELECT COUNT(*) FROM scores");
    // The imported records plus the 20 saves that had succeeded before the copy began.
    EXPECT_GE(records, kRecords + 20);
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM filler"), kFillerMegabytes);
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM score_ties t WHERE count - base <> "
                      "(SELECT COUNT(*) FROM scores s WHERE s.score = t.score)"),
              0);
    // The query above walks only the rows of score_ties, so it would miss a score that has no row
    // there; the totals catch that.
    EXPECT_EQ(One(db, "SELECT COALESCE(SUM(count), 0) FROM score_ties") - One(db, "SELECT SUM(base) FROM score_ties"),
              records);
    // The root of the tree counts every visible record.
    EXPECT_EQ(One(db, "SELECT count FROM score_tree WHERE node = 4294967296"),
              One(db, "SELECT COUNT(*) FROM scores WHERE hidden = 0"));
}

} // namespace
} // namespace tq::test
