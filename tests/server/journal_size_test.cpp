#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sqlite_score_store.h"
#include "temp_dir.h"

namespace tq::test {
namespace {

constexpr int kJournalClients = 4;
constexpr int kJournalSavesEach = 300;
constexpr int kJournalCheckpointFrames = 40;

std::string JournalToken(int client, int n) {
    char text[33];
    std::snprintf(text, sizeof text, "%016x%016x", client + 1, n + 1);
    return text;
}

long long FileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

// Clients that send their next save once the last was acknowledged keep a save on its way to
// the writer at all times, so the checkpointer never finds the writer still: the journal must
// still start over instead of growing with every save.
TEST(JournalSizeTest, StaysBoundedUnderASteadyStreamOfSaves) {
    TempDir folder;
    SqliteOptions options;
    options.path = (folder.Path() / "store.sqlite").string();
    options.syncEveryCommit = false; // the journal grows the same either way; this runs faster
    options.checkpointFrames = kJournalCheckpointFrames;
    SqliteScoreStore store(options);
    const std::string journal = options.path + "-wal";

    std::atomic<long long> largest = 0;
    std::atomic<int> failed = 0;
    std::vector<std::thread> clients;
    for (int c = 0; c < kJournalClients; ++c) {
        clients.emplace_back([&, c] {
            for (int n = 0; n < kJournalSavesEach; ++n) {
                const SaveOutcome outcome = store.SaveNow(
                    {JournalToken(c, n), {"ผู้เล่น", "7", "ครูใจดี", "คุณครู", (c * 131 + n * 17) % 1700}, "", false});
                if (outcome != SaveOutcome::Stored) ++failed;
                const long long now = FileBytes(journal);
                long long seen = largest;
                while (now > seen && !largest.compare_exchange_weak(seen, now)) {}
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(failed, 0);
    // A few checkpoints' worth of pages; growing with the saves it would reach tens of megabytes.
    EXPECT_LT(largest.load(), 20LL * kJournalCheckpointFrames * 4096) << "journal bytes at most";
}

} // namespace
} // namespace tq::test
