/*
 * Spoils the store in several ways and checks that no acknowledged save is lost and that a save
 * which cannot be kept gets 503. The store is deleted or replaced, loses its journal, is made
 * read-only, or runs into a size limit or a full filesystem. Most tests gather the acknowledged
 * tokens, then look at the health reply and often at the error output. Where the store outlives
 * the process, a restart without the fault must find the tokens again. A store that is read-only
 * from the start must stop the program from starting at all.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"
#include "service_test.h"
#include "temp_dir.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Moving on by one character also counts matches that overlap: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as empty text, with no error of its own.
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Saves until the store refuses one; every save before that was acknowledged.
std::vector<std::string> SaveUntilRefused(HttpClient& client, int attempts, int& refusedWith) {
    std::vector<std::string> acknowledged;
    // Stays 0 when all attempts succeed, so a caller that expects 503 fails then.
    refusedWith = 0;
    for (int i = 0; i < attempts; ++i) {
        // Ninety extra letters make each record larger, so a limit is reached in fewer saves.
        const Reply saved = Save(client, ScoreBody("เต็ม " + std::to_string(i) + std::string(90, 'x'), "1"));
        if (saved.status != 200) {
            refusedWith = saved.status;
            break;
        }
        acknowledged.push_back(saved.body);
    }
    return acknowledged;
}

class FaultTest : public ServiceTest {
protected:
    // The path is the second store argument. at throws if there is none, so after a clear
    // StartService has to run before this is called.
    std::string StorePath() const { return storeArgs.at(1); }
};

TEST_F(FaultTest, ADeletedOrReplacedStoreRefusesSavesAndHealthWithOneLogLine) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "deleted");
        // Emptied so that the second round does not start on the store which the first one
        // spoiled.
        storeArgs.clear();
        StartService({});
        auto client = server.Client();
        ASSERT_EQ(Save(client, ScoreBody("ก่อน", "10")).status, 200);
        if (replace) {
            const std::string other = StorePath() + ".other";
            std::ofstream(other) << "";
            // The rename puts an empty file under the store's name, while the server still holds
            // the old file open.
            fs::rename(other, StorePath());
        } else {
            // Only the name goes away: writes to the open file would still succeed, so an error
            // from writing cannot be what reveals the loss.
            fs::remove(StorePath());
        }
        // Never an acknowledgement for a save that went into a file no one can open again.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Save(client, ScoreBody("หลัง", "20")).status, 503);
        const Reply health = Send(client, "GET", "/healthz");
        EXPECT_EQ(health.status, 503);
        EXPECT_NE(health.body.find("cannot be written"), std::string::npos) << health.body;
        // The reader of its stderr may be a moment behind.
        EXPECT_TRUE(server.WaitForErrors("deleted or replaced")) << server.Errors();
        // Five refused saves and a health request came before this, yet the log must hold the
        // message once.
        EXPECT_EQ(Count(server.Errors(), "deleted or replaced"), 1u) << server.Errors();
        EXPECT_TRUE(server.Running());
    }
}

TEST_F(FaultTest, ADeletedJournalLosesNoAcknowledgedSaveThroughACrash) {
    auto client = server.Client();
    std::vector<std::string> acknowledged;
    for (int i = 0; i < 30; ++i) {
        const Reply saved = Save(client, ScoreBody("ก่อน " + std::to_string(i), std::to_string(i)));
        ASSERT_EQ(saved.status, 200);
        acknowledged.push_back(saved.body);
    }
    // SQLite's write-ahead log can hold commits that are not yet in the main file, so the 30 saves
    // may depend on it. The assertion also shows that the file was there, as remove gives false
    // when it finds nothing.
    ASSERT_TRUE(fs::remove(StorePath() + "-wal"));
    // Each save now is either refused or durable in the main file; none lives only in the lost journal.
    int refused = 0;
    for (int i = 0; i < 10; ++i) {
        const Reply saved = Save(client, ScoreBody("หลัง " + std::to_string(i), "99"));
        // A save accepted here would have to survive the crash like the others, so its token joins
        // the list.
        if (saved.status == 200) acknowledged.push_back(saved.body);
        refused += saved.status == 503;
    }
    EXPECT_EQ(refused, 10);
    EXPECT_EQ(Send(client, "GET", "/healthz").status, 503);
    EXPECT_TRUE(server.WaitForErrors("-wal was deleted or replaced")) << server.Errors();

    // A kill leaves the process no chance to write anything on its way out, so what is found later
    // was stored before.
    server.Kill();
    StartService({});
    client = server.Client();
    for (const auto& token : acknowledged) EXPECT_GT(PlaceOf(client, token), 0) << "acknowledged save lost: " << token;
    EXPECT_EQ(Save(client, ScoreBody("ต่อ", "2")).status, 200);
    EXPECT_EQ(Send(client, "GET", "/healthz").status, 200);
}

TEST_F(FaultTest, AStoreThatCannotBeWrittenRefusesToStartWithAClearLine) {
    TempDir folder;
    const std::string store = (folder.Path() / "locked.sqlite").string();
    // A server apart from the fixture's makes the store and must stop with status 0 before the
    // permissions change.
    ServerProcess maker;
    ASSERT_TRUE(maker.Start({"--sqlite", store})); // a real store, made while it could be
    ASSERT_EQ(maker.Stop(), 0);
    std::vector<std::string> command = {TQ_SCORES_BINARY, "--port", "0", "--sqlite", store};
    if (geteuid() == 0) {
        // Root writes any file: run the program as a user who may only read it.
        fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read);
        // The switch of user is first tried on a command that does nothing, so a system that
        // forbids it skips the test instead of giving a misleading exit status.
        if (RunProgram({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "true"}) != 0) {
            GTEST_SKIP() << "running as root and setpriv cannot switch to the nobody user";
        }
        // Put in front, so that the program and its arguments follow the closing dashes and
        // setpriv does not read them as its own.
        command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    } else {
        fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The folder loses its write permission too, so no journal can be created beside the
        // store.
        fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    // The output goes outside the locked folder, and the process id keeps runs at the same time
    // apart.
    const std::string out = (fs::temp_directory_path() / ("tq-readonly-" + std::to_string(getpid()) + ".txt")).string();
    EXPECT_EQ(RunProgram(command, out), 1);
    const std::string said = ReadFile(out);
    fs::remove(out);
    // The owner gets write permission back, without which the files in the folder could not be
    // deleted.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_NE(said.find("cannot write to " + store), std::string::npos) << said;
    EXPECT_EQ(said.find("listening"), std::string::npos) << said;
}

TEST_F(FaultTest, AFileSizeLimitGives503AndKeepsEveryAcknowledgedSave) {
    // The store grows a few kilobytes a save; the limit comes within a few hundred.
    StartService({}, {"prlimit", "--fsize=1000000", "--"});
    auto client = server.Client();
    int refusedWith = 0;
    const auto acknowledged = SaveUntilRefused(client, 3000, refusedWith);
    EXPECT_EQ(refusedWith, 503);
    ASSERT_GT(acknowledged.size(), 5u);
    // Writing past the limit raises SIGXFSZ, which by default ends the process, so the server has
    // to outlive that signal and see a failed write instead.
    EXPECT_TRUE(server.Running()) << "died of SIGXFSZ";
    EXPECT_EQ(Send(client, "GET", "/healthz").status, 503);

    // Started without prlimit this time, so the same store can grow again and take the last save.
    StartService({});
    client = server.Client();
    for (const auto& token : acknowledged) ASSERT_GT(PlaceOf(client, token), 0) << "acknowledged save lost: " << token;
    EXPECT_EQ(Save(client, ScoreBody("ต่อ", "2")).status, 200);
    EXPECT_EQ(Send(client, "GET", "/healthz").status, 200);
}

// The service on a 1 MiB filesystem of its own, in a user and mount namespace (no privileges
// needed); empty when this system allows no user namespaces.
std::string StartOnSmallFilesystem(ServerProcess& server, const TempDir& folder) {
    // A trial with a command that does nothing shows whether the namespaces can be made.
    if (RunProgram({"unshare", "--user", "--map-root-user", "--mount", "true"}) != 0) return "";
    const std::string mountPoint = folder.Path().string();
    // After sh -c the first argument becomes $0, here the mount point, and the rest becomes $@,
    // the server's command. exec puts the server in the shell's place, so it keeps the same
    // process id.
    const bool started = server.Start({"--sqlite", mountPoint + "/small.sqlite", "--save-rate", "0"},
                                      {"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                                       "mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$@\"", mountPoint});
    return started ? mountPoint : "";
}

TEST_F(FaultTest, AFullDiskGives503AndKeepsEveryAcknowledgedSave) {
    // Declared before the server, so it is destroyed after it.
    TempDir folder;
    ServerProcess full;
    if (StartOnSmallFilesystem(full, folder).empty()) {
        GTEST_SKIP() << "cannot make a small filesystem here: no user namespaces for unshare";
    }
    auto client = full.Client();
    int refusedWith = 0;
    const auto acknowledged = SaveUntilRefused(client, 3000, refusedWith);
    EXPECT_EQ(refusedWith, 503);
    ASSERT_GT(acknowledged.size(), 5u);
    EXPECT_TRUE(full.Running());
    // Reading still works on a full filesystem, but health must report that saving does not.
    EXPECT_EQ(Send(client, "GET", "/healthz").status, 503);
    EXPECT_TRUE(full.WaitForErrors("full")) << full.Errors();
    // The filesystem lives as long as the process: ask it for every save it acknowledged.
    for (const auto& token : acknowledged) ASSERT_GT(PlaceOf(client, token), 0) << "acknowledged save lost: " << token;
}

} // namespace
} // namespace tq::test
