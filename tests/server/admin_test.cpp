/*
 * Runs the admin, export, import and backup tools against the store a live server is using, then
 * checks through the HTTP client that places and boards changed as they should. The body of a
 * successful save is the record's token, and that token links the steps: the tools take it as an
 * argument, and PlaceOf and RankingOf look the record up by it. The tools and the server share the
 * store named by storeArgs, so a test that reassigns storeArgs points later tool runs elsewhere
 * while the server stays where it was. Equal scores rank in the order they were stored, and most
 * expected places rest on that.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "service_test.h"
#include "temp_dir.h"
#include "utc_time.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

// Saves a score and returns the reply body, which is the new record's token. The check is EXPECT
// because ASSERT needs a function returning void, so after a failed save the caller goes on with
// an error body in place of a token.
std::string SaveOk(HttpClient& client, const std::string& name, int score) {
    const Reply saved = Save(client, ScoreBody(name, std::to_string(score)));
    EXPECT_EQ(saved.status, 200) << saved.body;
    return saved.body;
}

std::vector<std::string> TopNames(HttpClient& client, const std::string& token) {
    const Json ranking = Json::parse(RankingOf(client, token).body);
    std::vector<std::string> names;
    // Keeps the order of the reply, so callers can compare ranking order and not just membership.
    // A missing member makes at() throw, which fails the test.
    for (const auto& entry : ranking.at("topten_data")) names.push_back(entry.at("name"));
    return names;
}

// One line of an export, as the import reads it.
std::string ExportLine(const std::string& token, const std::string& name, int score, SystemTime savedAt) {
    // Starts from the same body a save would send, then appends the members that only an export
    // carries.
    nlohmann::ordered_json line = Json::parse(ScoreBody(name, std::to_string(score)));
    line["token"] = token;
    line["saved_at"] = UtcText(savedAt);
    line["hidden"] = false;
    // dump() escapes line breaks inside strings, so the newline added here is the only one and a
    // record stays on one line.
    return line.dump() + "\n";
}

using AdminTest = ServiceTest;

TEST_F(AdminTest, AHiddenRecordLeavesEveryBoardAndEveryPlaceAtOnce) {
    auto client = server.Client();
    const std::string unkind = SaveOk(client, "คำหยาบ", 500);
    const std::string tied = SaveOk(client, "ดี", 500);
    const std::string middle = SaveOk(client, "กลาง", 300);
    const std::string low = SaveOk(client, "ท้าย", 100);
    // Both records have 500 points, and this one was saved second, so it takes place 2.
    ASSERT_EQ(PlaceOf(client, tied), 2);

    std::string said;
    ASSERT_EQ(RunTool({"admin", "hide", unkind}, &said), 0) << said;
    EXPECT_NE(said.find("hidden"), std::string::npos) << said;
    EXPECT_EQ(PlaceOf(client, tied), 1);
    EXPECT_EQ(PlaceOf(client, middle), 2);
    EXPECT_EQ(PlaceOf(client, low), 3);
    EXPECT_EQ(PlaceOf(client, unkind), 0); // it has no place; its own board leaves it out too
    EXPECT_EQ(TopNames(client, unkind), (std::vector<std::string>{"ดี", "กลาง", "ท้าย"}));
    // Searches the raw bodies, so the hidden name may not turn up anywhere in the page or the
    // JSON, whichever list it would have been in.
    EXPECT_EQ(Send(client, "GET", "/").body.find("คำหยาบ"), std::string::npos);
    EXPECT_EQ(Send(client, "GET", "/board.json").body.find("คำหยาบ"), std::string::npos);
    // Saves after the hiding count around it.
    const std::string later = SaveOk(client, "ทีหลัง", 500);
    EXPECT_EQ(PlaceOf(client, later), 2);

    // The record gets its old place back, ahead of the ties saved after it: 500, 500, 500, 300,
    // 100 puts low at 5.
    ASSERT_EQ(RunTool({"admin", "unhide", unkind}), 0);
    EXPECT_EQ(PlaceOf(client, unkind), 1);
    EXPECT_EQ(PlaceOf(client, tied), 2);
    EXPECT_EQ(PlaceOf(client, later), 3);
    EXPECT_EQ(PlaceOf(client, low), 5);

    ASSERT_EQ(RunTool({"admin", "unhide", unkind}, &said), 0);
    EXPECT_NE(said.find("already visible"), std::string::npos) << said;
    EXPECT_EQ(PlaceOf(client, low), 5); // twice is once
    // A token of the right form that matches no record ends with status 1 and a message, not with
    // silent success.
    EXPECT_EQ(RunTool({"admin", "hide", "0123456789abcdef0123456789abcdef"}, &said), 1);
    EXPECT_NE(said.find("no record"), std::string::npos) << said;
    // Text that is not a token gets the same status, and the unchanged place on the next line
    // shows that the records are still there.
    EXPECT_EQ(RunTool({"admin", "hide", "x'; DELETE FROM scores; --"}), 1);
    EXPECT_EQ(PlaceOf(client, low), 5);
}

TEST_F(AdminTest, ListShowsTheNewestRecordsWithTokensAndStateOneALine) {
    auto client = server.Client();
    SaveOk(client, "แรก", 10);
    const std::string second = SaveOk(client, "สอง", 20);
    const std::string odd = SaveOk(client, "ชื่อ\tแปลก\n\x1b[31m", 30);
    ASSERT_EQ(RunTool({"admin", "hide", second}), 0);
    std::string said;
    ASSERT_EQ(RunTool({"admin", "list", "--recent", "2"}, &said), 0);
    std::istringstream lines(said);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    // Two records plus the header row. A raw line break in the odd name would split its row and
    // raise this count.
    ASSERT_EQ(rows.size(), 3u) << said;
    EXPECT_EQ(rows[0].rfind("token\tsaved_at\tscore\tstate\tname", 0), 0u);
    EXPECT_EQ(rows[1].rfind(odd + "\t", 0), 0u) << rows[1];
    // Control characters are printed as \x and two hex digits, so a name can neither break the
    // columns nor send escape codes to a terminal.
    EXPECT_NE(rows[1].find("\t30\tvisible\tชื่อ\\x09แปลก\\x0A\\x1B[31m\t"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find(second + "\t"), std::string::npos);
    EXPECT_NE(rows[2].find("\t20\thidden\tสอง\t"), std::string::npos) << rows[2];
}

TEST_F(AdminTest, ExportAndImportMoveEveryRecordWithItsPlace) {
    auto client = server.Client();
    std::vector<std::string> tokens;
    // The scores cycle through 0, 100, 200 and 300, three records each, so ties are spread through
    // the file and the import has to keep their order. Record 3 is one of the three with 300.
    for (int i = 0; i < 12; ++i) tokens.push_back(SaveOk(client, "ผู้เล่น " + std::to_string(i), 100 * (i % 4)));
    ASSERT_EQ(RunTool({"admin", "hide", tokens[3]}), 0);
    TempDir folder;
    const std::string file = (folder.Path() / "scores.jsonl").string();
    ASSERT_EQ(RunTool({"export", "--output", file}), 0);

    std::string whyNot;
    const auto otherStore = NewStoreArgs(whyNot);
    ASSERT_TRUE(otherStore) << whyNot;
    storeArgs = *otherStore; // the tools now work on the new store; server still serves the old one
    std::string said;
    ASSERT_EQ(RunTool({"import", file}, &said), 0) << said;
    EXPECT_NE(said.find("imported 12 records, skipped 0"), std::string::npos) << said;
    // Importing the same file again must add nothing: records already in the store are skipped and
    // counted, not duplicated.
    ASSERT_EQ(RunTool({"import", file}, &said), 0) << said;
    EXPECT_NE(said.find("imported 0 records, skipped 12"), std::string::npos) << said;

    ServerProcess moved;
    std::vector<std::string> args = storeArgs;
    args.insert(args.end(), {"--save-rate", "0"});
    ASSERT_TRUE(moved.Start(args));
    auto movedClient = moved.Client();
    for (const auto& token : tokens) {
        // Comparing whole bodies covers the place and the top ten together, for the hidden record
        // as well.
        EXPECT_EQ(RankingOf(movedClient, token).body, RankingOf(client, token).body) << token;
    }
    // Equal bodies alone would not show that the hidden mark came across on both sides, so it is
    // checked here by its effect.
    EXPECT_EQ(PlaceOf(movedClient, tokens[3]), 0);

    // A damaged file stops at its first bad line and says which.
    std::ofstream(file) << ExportLine("00000000000000000000000000000001", "ใหม่", 5, std::chrono::system_clock::now())
                        << R"({"name":"x","age":"5","buddy_name":"b","buddy_type":"t","score":"1","token":"short"})"
                        << "\n";
    EXPECT_EQ(RunTool({"import", file}, &said), 1);
    EXPECT_NE(said.find("line 2"), std::string::npos) << said;
    EXPECT_NE(said.find("imported 1 records"), std::string::npos) << said;
}

TEST_F(AdminTest, RecordsOlderThanTheDaysKeptAreRemovedAndPlacesCloseUp) {
    const auto now = std::chrono::system_clock::now();
    const auto old = now - std::chrono::days(10);
    TempDir folder;
    const std::string file = (folder.Path() / "old.jsonl").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import reads it.
    std::ofstream(file) << ExportLine("000000000000000000000000000000a1", "เก่า 1", 500, old)
                        << ExportLine("000000000000000000000000000000a2", "เก่า 2", 400, old)
                        << ExportLine("000000000000000000000000000000a3", "เก่า 3", 400, old)
                        << ExportLine("000000000000000000000000000000b1", "ใหม่ 1", 400, now - std::chrono::days(2))
                        // Merged in from another store: old, yet behind a newer record of its score.
                        << ExportLine("000000000000000000000000000000a4", "เก่า 4", 400, old)
                        << ExportLine("000000000000000000000000000000b2", "ใหม่ 4", 400, now - std::chrono::days(1))
                        << ExportLine("000000000000000000000000000000a5", "เก่า 5", 400, old);
    ASSERT_EQ(RunTool({"import", file}), 0);
    auto client = server.Client();
    const std::string higher = SaveOk(client, "ใหม่ 2", 450);
    const std::string tied = SaveOk(client, "ใหม่ 3", 400);
    // One record with 500, one with 450 and six earlier ones with 400 stand ahead, which makes
    // this the ninth.
    ASSERT_EQ(PlaceOf(client, tied), 9);

    StartService({"--keep-days", "5"});
    EXPECT_TRUE(server.WaitForErrors("removed 5 records older than 5 days")) << server.Errors();
    // StartService has started the service anew with other options, so the client is taken again
    // from it.
    client = server.Client();
    EXPECT_EQ(PlaceOf(client, higher), 1);
    // The places left by the five removed records close up: 450 is first, then the 400s in stored
    // order, b1, b2 and the one saved through the service.
    EXPECT_EQ(PlaceOf(client, "000000000000000000000000000000b1"), 2);
    EXPECT_EQ(PlaceOf(client, "000000000000000000000000000000b2"), 3);
    EXPECT_EQ(PlaceOf(client, tied), 4);
    for (const char* gone : {"000000000000000000000000000000a1", "000000000000000000000000000000a2",
                             "000000000000000000000000000000a4", "000000000000000000000000000000a5"}) {
        EXPECT_EQ(RankingOf(client, gone).status, 404) << gone;
    }
    EXPECT_EQ(TopNames(client, tied), (std::vector<std::string>{"ใหม่ 2", "ใหม่ 1", "ใหม่ 4", "ใหม่ 3"}));
    // Saves after the removal take the next places.
    const std::string after = SaveOk(client, "ใหม่ 5", 400);
    EXPECT_EQ(PlaceOf(client, after), 5);
    EXPECT_EQ(PlaceOf(client, tied), 4);
}

TEST_F(AdminTest, BackupCopiesASqliteStoreWhileItServes) {
    auto client = server.Client();
    const std::string token = SaveOk(client, "สำรอง", 70);
    SaveOk(client, "อีกคน", 90);
    TempDir folder;
    const std::string copy = (folder.Path() / "copy.sqlite").string();
    if (storeArgs.at(0) != "--sqlite") {
        EXPECT_EQ(RunTool({"backup", copy}), 2); // PostgreSQL has pg_dump for this
        return;
    }
    ASSERT_EQ(RunTool({"backup", copy}), 0);
    EXPECT_EQ(RunTool({"backup", copy}), 1); // never over an existing file
    // Declared after folder, so it is destroyed before the directory that holds its store.
    ServerProcess restored;
    ASSERT_TRUE(restored.Start({"--sqlite", copy}));
    auto restoredClient = restored.Client();
    EXPECT_EQ(RankingOf(restoredClient, token).body, RankingOf(client, token).body);
}

} // namespace
} // namespace tq::test
