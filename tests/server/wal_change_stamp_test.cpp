#include <gtest/gtest.h>

#include "sqlite_connection.h"
#include "temp_dir.h"
#include "wal_change_stamp.h"

namespace tq::test {
namespace {

// Rankings are answered from memory while the stamp stays: it must move with every commit of
// any connection (another process's as much as this one's) and stay through reads.
TEST(WalChangeStampTest, MovesWithEveryCommitAndStaysThroughReads) {
    TempDir folder;
    const std::string path = (folder.Path() / "store.sqlite").string();
    SqliteConnection own(path);
    own.Exec("PRAGMA journal_mode = WAL");
    own.Exec("CREATE TABLE rows (n INTEGER)");
    SqliteConnection watcher(path);
    watcher.Query("SELECT COUNT(*) FROM rows")->Step();
    const WalChangeStamp stamp(watcher.Handle());
    const auto before = stamp.Read();
    ASSERT_TRUE(before.has_value());

    SqliteConnection other(path);
    for (int i = 0; i < 3; ++i) other.Query("SELECT COUNT(*) FROM rows")->Step();
    EXPECT_EQ(stamp.Read(), before);

    std::optional<std::uint64_t> last = before;
    for (int i = 0; i < 3; ++i) {
        other.Exec("INSERT INTO rows VALUES (1)");
        const auto now = stamp.Read();
        EXPECT_NE(now, last) << "commit " << i;
        last = now;
    }
    own.Exec("INSERT INTO rows VALUES (2)");
    EXPECT_NE(stamp.Read(), last);
}

// Without a journal index to read, there is no stamp, and the store is asked every time.
TEST(WalChangeStampTest, IsAbsentWithoutAJournalIndex) {
    EXPECT_FALSE(WalChangeStamp(nullptr).Read().has_value());
    SqliteConnection inMemory(":memory:");
    inMemory.Exec("CREATE TABLE rows (n INTEGER)");
    EXPECT_FALSE(WalChangeStamp(inMemory.Handle()).Read().has_value());
}

} // namespace
} // namespace tq::test
