/*
 * Tests the ending's score board: a press on the board button saves the run by POST, fetches the
 * ranking by GET with the save's reply in the path, and fills the table or shows the error panel.
 * The Board fixture wires a small ending by hand; its tests call Press, wait in Settle and read
 * the table through Rows. The EndingScene tests load the shipped "Ending" scene instead. Tests
 * against the real service are built when TQ_HAVE_SCORE_SERVICE is defined, the others answer from
 * a FakeHttpServer. The service address, the time limit and the player's data are static, so they
 * outlast a single world.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "platform/net/fake_http_server.h"
#include "platform/net/step_until.h"
#include "results/button_enable_object.h"
#include "results/data_score_show.h"
#include "results/score_records.h"
#include "results/score_service.h"
#include "support/child.h"
#include "support/test_world.h"

#ifdef TQ_HAVE_SCORE_SERVICE
#include "server_process.h"
#include "temp_dir.h"
#endif

namespace tq {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::FakeRequest;
using test::StepUntil;

// One board row: five labels and a hidden highlight.
constexpr const char* kRowTemplate = R"({"objects": [
    {"id": "row", "components": [{"class": "DataScoreShow", "Ranking": "rank", "Name": "name",
        "BudName": "budname", "BudType": "budtype", "Score": "score", "Highlight": "glow"}]},
    {"id": "rank", "parent": "row", "components": [{"class": "TextLabel"}]},
    {"id": "name", "parent": "row", "components": [{"class": "TextLabel"}]},
    {"id": "budname", "parent": "row", "components": [{"class": "TextLabel"}]},
    {"id": "budtype", "parent": "row", "components": [{"class": "TextLabel"}]},
    {"id": "score", "parent": "row", "components": [{"class": "TextLabel"}]},
    {"id": "glow", "parent": "row", "active": false}
]})";

// The ending as its scene wires it: the summary, the board button, the hidden board with
// its table, and the hidden error panel.
constexpr const char* kEndingScene = R"({"objects": [
    {"id": "playerName", "components": [{"class": "TextLabel"}]},
    {"id": "partnerName", "components": [{"class": "TextLabel"}]},
    {"id": "total", "components": [{"class": "TextLabel"}]},
    {"id": "summary", "components": [{"class": "EndingScript", "PlayerName": "playerName",
        "PartnerName": "partnerName", "TotalScore": "total"}]},
    {"id": "board", "active": false},
    {"id": "table", "parent": "board"},
    {"id": "networkError", "active": false},
    {"id": "button", "components": [{"class": "ButtonEnableObject", "GameobjTarget": "board", "TableGo": "table",
        "PrefabDataScore": "BoardRow", "NetworkError": "networkError"}]}
]})";

// The texts are copied out of the labels, so a row can still be compared after its objects are
// gone.
struct ShownRow {
    std::string rank, name, score, budname, budtype;
    bool lit = false;
};

class Board : public ::testing::Test {
protected:
    void SetUp() override {
        // The row template goes in before the scene is loaded, because the scene's button names it
        // as "BoardRow".
        world.runtime.TemplateFromText("BoardRow", kRowTemplate);
        Build();
    }
    void TearDown() override {
        // Both values are static and would carry over into the next test, which could then call a
        // server that has already stopped.
        ScoreService::baseAddress = ScoreService::kDefaultAddress;
        ScoreService::timeoutSeconds = ScoreService::kDefaultTimeoutSeconds;
    }
    // Loads the scene and looks up the pointers again. Reset calls this too, after destroying the
    // objects that the old pointers referred to.
    void Build() {
        world.Load(kEndingScene);
        button = world.Find("button")->GetComponent<ButtonEnableObject>();
        board = button->GameobjTarget.Get();
        networkError = button->NetworkError.Get();
        world.Step();
    }

    // Calls the operation by its name, the way a binding in a scene does, so the test also covers
    // its registration.
    void Press() { world.runtime.InvokeOperation(*button, "EnableGameObj"); }
    // A fresh ending (a new run, nothing saved yet) and an empty log.
    void Reset() {
        // The pointers are copied first, so the loop below doesn't walk the runtime's own list
        // while objects are being taken out of it.
        std::vector<SceneObject*> all;
        for (const auto& object : world.runtime.Objects()) all.push_back(object.get());
        for (SceneObject* object : all) world.runtime.DestroyNow(*object);
        world.Step();
        Build();
        // Cleared last, so that lines logged while tearing down and loading don't count in tests
        // that expect an empty log.
        world.runtime.log.Clear();
    }
    // Steps until the upload has filled the table or shown the error panel.
    bool Settle() {
        // Both counts have to be 0. Between the reply to the save and the request for the ranking
        // no request may be out, yet the routine that sends the second one is still running.
        return StepUntil(world,
                         [&] { return world.runtime.http.Count() == 0 && world.runtime.Routines().Count() == 0; });
    }

    // Reads the table's children in their order. Each child must be a row made from the template,
    // since its DataScoreShow and the labels are used unchecked.
    std::vector<ShownRow> Rows() const {
        std::vector<ShownRow> rows;
        for (Transform* child : button->TableGo->transform.Children()) {
            const DataScoreShow* show = child->Object().GetComponent<DataScoreShow>();
            rows.push_back({show->Ranking->text, show->Name->text, show->Score->text, show->BudName->text,
                            show->BudType->text, show->Highlight->ActiveSelf()});
        }
        return rows;
    }

    TestWorld world;
    ButtonEnableObject* button = nullptr;
    SceneObject* board = nullptr;
    SceneObject* networkError = nullptr;
};

#ifdef TQ_HAVE_SCORE_SERVICE
// The first four fields set up the run, and the last three are what the board should show for it.
// They differ where a name is empty or the partner type is turned into its Thai word.
struct RankCase {
    int rank;
    std::string playername;
    std::string partnername;
    int partnerType;
    std::string shownName;
    std::string shownPartner;
    std::string shownKind;
};

TEST_F(Board, RealServiceRanksTheRunAndTheBoardHighlightsIt) {
    // The ranks lie on both sides of the ten-row limit: 3 is inside, 10 is the last row, 11 is the
    // first one outside and 27 is far below. Partner type 0 is shown as parent, 1 as teacher, and
    // both 2 and 5 as other. Empty names are shown as "ไม่มีชื่อ", "no name".
    const std::vector<RankCase> cases = {
        {3, "มานี", "ครูใจดี", 1, "มานี", "ครูใจดี", "คุณครู"},
        {10, "ปิติ", "แม่", 0, "ปิติ", "แม่", "ผู้ปกครอง"},
        {11, "ชูใจ", "ลุง", 2, "ชูใจ", "ลุง", "อื่นๆ"},
        {27, "", "", 5, "ไม่มีชื่อ", "ไม่มีชื่อ", "อื่นๆ"},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.rank);
        // Each case gets an empty database of its own, as earlier results would shift the rank.
        // The folder is declared before the service, so the service is destroyed first and the
        // folder after it.
        test::TempDir folder;
        test::ServerProcess service;
        ASSERT_TRUE(service.Start({"--sqlite", (folder.Path() / "scores.sqlite").string()}));
        // rank - 1 results above the child's 400 and enough below it to fill ten rows.
        test::HttpClient seed = service.Client();
        auto save = [&](const char* name, int score) {
            return seed
                .Send("POST", "/Services/saveScore", MyDataJSON(name, "6", "b", "คุณครู", std::to_string(score)).ToJson())
                .status;
        };
        // For rank 3 this saves 2 high and 7 low scores, which make ten with the child's own. For
        // rank 10 and beyond the second loop doesn't run, and for rank 27 there are 26 scores
        // above the child.
        for (int i = 0; i < c.rank - 1; ++i) ASSERT_EQ(save("high", 1000 + i), 200);
        for (int i = 0; i < 10 - c.rank; ++i) ASSERT_EQ(save("low", 10 + i), 200);

        TestWorld& w = world;
        Reset();
        // Set after Reset and before Press, so the new ending sends this run and not the one of
        // the previous case.
        TitleEvent::playername = c.playername;
        TitleEvent::partnername = c.partnername;
        TitleEvent::PartnerType = c.partnerType;
        ScoreService::baseAddress = "http://127.0.0.1:" + std::to_string(service.Port());

        Press();
        EXPECT_TRUE(board->ActiveSelf());
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(networkError->ActiveSelf()) << w.LogText();

        const std::vector<ShownRow> rows = Rows();
        // The table shows the best ten. A child ranked lower gets an eleventh row of its own.
        ASSERT_EQ(rows.size(), c.rank > 10 ? 11u : 10u);
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(rows[i].rank, std::to_string(i + 1));
            // For ranks 11 and 27 no index matches, so none of the first ten rows may be lit.
            EXPECT_EQ(rows[i].lit, static_cast<int>(i) + 1 == c.rank) << "row " << i + 1;
        }
        // rank - 1 is safe as an index here, because this branch is taken for ranks from 3 to 10.
        const ShownRow& own = c.rank > 10 ? rows.back() : rows[c.rank - 1];
        EXPECT_EQ(own.rank, std::to_string(c.rank));
        EXPECT_EQ(own.name, c.shownName);
        EXPECT_EQ(own.score, "400");
        EXPECT_EQ(own.budname, c.shownPartner);
        EXPECT_EQ(own.budtype, c.shownKind);
        EXPECT_TRUE(own.lit);

        EXPECT_TRUE(w.Logged("Status Code: 200"));
        EXPECT_TRUE(w.Logged("NEW Status Code: 200"));
        EXPECT_TRUE(w.Logged("jsonObject ranking : " + std::to_string(c.rank)));
        // The count covers the entries of the service's list and stays at 10 even when the board
        // adds the child's own row.
        EXPECT_TRUE(w.Logged("jsonObject Count : 10"));
    }
}

TEST(EndingScene, ShippedEndingUploadsAndShowsTheBoard) {
    test::TempDir folder;
    test::ServerProcess service;
    ASSERT_TRUE(service.Start({"--sqlite", (folder.Path() / "scores.sqlite").string()}));
    ScoreService::baseAddress = "http://127.0.0.1:" + std::to_string(service.Port());
    TestWorld world;
    TitleEvent::playername = "มานี";
    ASSERT_TRUE(world.runtime.LoadSceneNow("Ending"));
    world.Step();
    EXPECT_EQ(world.Find("PlayerName")->GetComponent<TextLabel>()->text, "มานี");

    world.runtime.InvokeOperation(*world.Find("BoardButton")->GetComponent<ButtonEnableObject>(), "EnableGameObj");
    // The database starts empty, so the finished board has exactly one row, the run just saved.
    const bool settled = StepUntil(world, [&] {
        return world.runtime.http.Count() == 0 && world.Find("Table")->transform.Children().size() == 1;
    });
    // Put back before the ASSERT below, because a failed ASSERT leaves the test at once and there
    // is no fixture here to clean up.
    ScoreService::baseAddress = ScoreService::kDefaultAddress;
    ASSERT_TRUE(settled) << world.LogText();
    EXPECT_TRUE(world.Find("Board")->ActiveSelf());
    EXPECT_FALSE(world.Find("NetworkError")->ActiveSelf());
    const DataScoreShow* row = world.Find("Table")->transform.Children()[0]->Object().GetComponent<DataScoreShow>();
    EXPECT_EQ(row->Name->text, "มานี");
    EXPECT_EQ(row->Score->text, "400");
    EXPECT_TRUE(row->Highlight->ActiveSelf());
}

TEST_F(Board, ServiceDownShowsTheErrorPanelAndNothingElse) {
    test::TempDir folder;
    test::ServerProcess service;
    ASSERT_TRUE(service.Start({"--sqlite", (folder.Path() / "scores.sqlite").string()}));
    ScoreService::baseAddress = "http://127.0.0.1:" + std::to_string(service.Port());
    // Started and then stopped, so the address is one that really was served a moment ago and now
    // has no service behind it.
    service.Stop();

    Press();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(board->ActiveSelf()) << "the board stays open";
    EXPECT_TRUE(networkError->ActiveSelf());
    EXPECT_TRUE(Rows().empty());
    // A save that gets no reply is shown on the panel but leaves no line in the log.
    EXPECT_EQ(world.LogText(), "");
}
#endif

// One pair of replies and what the board makes of it. `logged` names lines that have to appear in
// the log; other lines may be there too.
struct ExchangeCase {
    const char* what;
    FakeReply save;
    FakeReply ranking;
    bool error;
    size_t rows;
    std::vector<std::string> logged;
};

// A ranking reply with two entries that puts the child at rank 2. Scores and rank are sent as
// text, not as numbers. The second row is therefore the lit one.
const std::string kTwoEntries =
    R"({"topten_data":[{"name":"a","age":"5","buddy_name":"b","buddy_type":"คุณครู","score":"900"},)"
    R"({"name":"c","age":"5","buddy_name":"d","buddy_type":"อื่นๆ","score":"800"}],"ranking":"2"})";

TEST_F(Board, FailedSavesAndRankingsShowTheErrorPanel) {
    using Kind = FakeReply::Kind;
    const FakeReply token{Kind::Answer, 200, "1234", {}};
    const FakeReply ranking{Kind::Answer, 200, kTwoEntries, {}};
    // The first five cases fail at the save, the next four at the ranking, and the last one
    // succeeds. Exactly 200 counts as saved, so 201 is a failure even with a usable body. A
    // ranking that never comes is logged with status 0 and an empty text.
    const std::vector<ExchangeCase> cases = {
        {"save answered 500", {Kind::Answer, 500, "oops", {}}, ranking, true, 0, {}},
        {"save answered 201", {Kind::Answer, 201, "1234", {}}, ranking, true, 0, {}},
        {"save timed out", {Kind::Silent, 0, {}, {}}, ranking, true, 0, {}},
        {"save answered garbage", {Kind::Garbage, 0, {}, "garbage\r\n\r\n"}, ranking, true, 0, {}},
        {"save hung up", {Kind::Hangup, 0, {}, {}}, ranking, true, 0, {}},
        {"ranking answered 500",
         token,
         {Kind::Answer, 500, "down", {}},
         true,
         0,
         {"Status Code: 200", "1234", "NEW Status Code: 500", "NEW :down"}},
        {"ranking not JSON",
         token,
         {Kind::Answer, 200, "not json", {}},
         true,
         0,
         {"NEW Status Code: 200", "NEW :not json"}},
        {"ranking without topten_data", token, {Kind::Answer, 200, R"({"ranking":"1"})", {}}, true, 0, {}},
        {"ranking timed out", token, {Kind::Silent, 0, {}, {}}, true, 0, {"NEW Status Code: 0", "NEW :"}},
        {"ranking answered",
         token,
         ranking,
         false,
         2,
         {"Status Code: 200", "1234", "NEW Status Code: 200", "jsonObject ranking : 2", "jsonObject Count : 2"}},
    };
    // Short, so that the two silent cases don't wait for the default limit. TearDown puts the
    // default back.
    ScoreService::timeoutSeconds = 0.3;
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The method is enough to tell the two requests apart: the save is a POST and the ranking
        // a GET. The server lives for one round of the loop, so the reference to `c` stays valid.
        FakeHttpServer server([&](const FakeRequest& r) { return r.method == "POST" ? c.save : c.ranking; });
        ScoreService::baseAddress = server.Origin();
        Reset();

        Press();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(board->ActiveSelf());
        EXPECT_EQ(networkError->ActiveSelf(), c.error);
        EXPECT_EQ(Rows().size(), c.rows);
        // The same condition as the code under test has to apply: an answer with status 200. For
        // the other cases the log must stay empty.
        const bool saved = c.save.kind == FakeReply::Kind::Answer && c.save.status == 200;
        if (!saved) {
            EXPECT_EQ(world.LogText(), "") << "a failed save logs nothing";
        }
        for (const std::string& line : c.logged) EXPECT_TRUE(world.Logged(line)) << line << "\n" << world.LogText();
    }
}

TEST_F(Board, SaveReplyIsAppendedAsOneEncodedSegment) {
    // The reply to the save becomes the last part of the ranking's path and must stay one segment.
    // Letters and digits pass unchanged. Slash, question mark and hash are encoded, or they would
    // split the path or start a query or fragment; the dots are encoded too, so ".." can't mean
    // the parent folder. The percent sign becomes %25, and each Thai letter becomes three escapes,
    // one for each of its UTF-8 bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1234", "/Services/genTopTenData/1234"},
        {"9f86d081884c7d659a2feaa0c55ad015", "/Services/genTopTenData/9f86d081884c7d659a2feaa0c55ad015"},
        {"../x?y=1#z", "/Services/genTopTenData/%2E%2E%2Fx%3Fy%3D1%23z"},
        {"a b%ทอง", "/Services/genTopTenData/a%20b%25%E0%B8%97%E0%B8%AD%E0%B8%87"},
    };
    for (const auto& [reply, path] : cases) {
        SCOPED_TRACE(reply);
        FakeHttpServer server([&](const FakeRequest& r) {
            return FakeReply{FakeReply::Kind::Answer, 200, r.method == "POST" ? reply : kTwoEntries, {}};
        });
        ScoreService::baseAddress = server.Origin();
        Reset();
        Press();
        ASSERT_TRUE(Settle());
        const std::vector<FakeRequest> seen = server.Requests();
        // One save and one ranking, in this order.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].target, "/Services/saveScore");
        EXPECT_EQ(seen[1].method, "GET");
        EXPECT_EQ(seen[1].target, path);
        EXPECT_EQ(seen[1].Header("Content-Type"), "application/json");
    }
}

TEST_F(Board, SendsTheRunAsTheScoreRecordOnceHoweverOftenTheBoardIsOpened) {
    FakeHttpServer server([&](const FakeRequest& r) {
        return FakeReply{FakeReply::Kind::Answer, 200, r.method == "POST" ? "t" : kTwoEntries, {}};
    });
    ScoreService::baseAddress = server.Origin();
    TitleEvent::age = "6";
    TitleEvent::PartnerType = 5;
    // The other tests' runs score 400 without this value, so the record sent below has 445.
    Game1Event::score = 45;
    Press();
    Press(); // while the first is out
    ASSERT_TRUE(Settle());
    board->SetActive(false);
    Press(); // opened again
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(board->ActiveSelf());
    const std::vector<FakeRequest> seen = server.Requests();
    // Three presses, two requests: the second press joins the upload under way, and the third
    // finds the board already filled.
    ASSERT_EQ(seen.size(), 2u);
    // The body is compared as text, so the order of the fields counts too. The empty names and
    // partner type 5 are sent as the words that the board shows.
    EXPECT_EQ(seen[0].body, R"({"name":"ไม่มีชื่อ","age":"6","buddy_name":"ไม่มีชื่อ","buddy_type":"อื่นๆ","score":"445"})");
    const std::vector<ShownRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "a");
    EXPECT_EQ(rows[0].budtype, "คุณครู");
    EXPECT_EQ(rows[1].rank, "2");
    EXPECT_EQ(rows[1].score, "800");
    EXPECT_TRUE(rows[1].lit && !rows[0].lit);
}

// After a failure a press tries again: the save if it failed, else only the ranking (the
// run is stored already); once the board is filled, further presses send nothing.
TEST_F(Board, AFailedUploadIsTriedAgainWithoutSavingTheRunTwice) {
    using Kind = FakeReply::Kind;
    // Replies are given in the order listed, and the last one repeats if more requests come. That
    // way a surplus request still gets an answer and shows up in `posts` or `gets`.
    struct Case {
        const char* what;
        std::vector<FakeReply> saves, rankings;
        size_t posts, gets;
    };
    const FakeReply ok{Kind::Answer, 200, "t", {}};
    const FakeReply down{Kind::Answer, 503, "down", {}};
    const FakeReply ranking{Kind::Answer, 200, kTwoEntries, {}};
    // If the save fails, the second press sends a new save and then a ranking: 2 posts, 1 get. If
    // the ranking fails, the save's reply is kept and the second press asks for the ranking alone:
    // 1 post, 2 gets.
    const std::vector<Case> cases = {
        {"save failed", {down, ok}, {ranking}, 2, 1},
        {"ranking failed", {ok}, {down, ranking}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Atomic, because the server handles requests on a thread of its own while the test reads
        // the counts.
        std::atomic<size_t> posts = 0, gets = 0;
        FakeHttpServer server([&](const FakeRequest& r) {
            return r.method == "POST" ? c.saves[std::min(posts++, c.saves.size() - 1)]
                                      : c.rankings[std::min(gets++, c.rankings.size() - 1)];
        });
        ScoreService::baseAddress = server.Origin();
        Reset();
        Press();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(networkError->ActiveSelf());
        EXPECT_FALSE(button->RankingShown());
        Press();
        // Checked without a step in between: the press itself has to hide the panel.
        EXPECT_FALSE(networkError->ActiveSelf()) << "hidden while trying again";
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(networkError->ActiveSelf());
        EXPECT_EQ(Rows().size(), 2u);
        // The third press finds a filled board. It must neither send anything nor add the rows a
        // second time.
        Press();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Rows().size(), 2u);
        EXPECT_EQ(posts.load(), c.posts);
        EXPECT_EQ(gets.load(), c.gets);
    }
}

// Request takes a point in time, not a duration, and sets the time left until then. With a limit
// of 8 seconds, a save that took 5 leaves 3 for the ranking.
TEST(ScoreServiceRequest, BothRequestsOfAnUploadShareOneTimeLimit) {
    EXPECT_LE(ScoreService::kDefaultTimeoutSeconds, 8);
    const auto now = std::chrono::steady_clock::now();
    const HttpRequest later = ScoreService::Request("GET", "u", {}, now + std::chrono::seconds(2));
    // `now` was read before the call, so the time left is at most 2 seconds. The half second below
    // that allows for a slow machine.
    EXPECT_GT(later.timeoutSeconds, 1.5);
    EXPECT_LE(later.timeoutSeconds, 2);
    // A spent limit fails the request at once instead of falling back to the client's own.
    const HttpRequest spent = ScoreService::Request("GET", "u", {}, now - std::chrono::seconds(1));
    EXPECT_GT(spent.timeoutSeconds, 0);
    EXPECT_LT(spent.timeoutSeconds, 0.01);
}

// Holds the service's answer back until the test lets it go (or a long deadline passes).
class Gate {
public:
    // The predicate covers both a wakeup without cause and an Open that came before the Wait. The
    // deadline lets the server's thread finish even if the test fails before it opens the gate.
    void Wait() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
    }
    // The lock is released before the notification, so a woken thread doesn't run straight into a
    // held mutex. The gate stays open, and later calls to Wait return at once.
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

// Builds a full list of ten with scores 900, 890 and so on down to 810, and puts the child at rank
// 13. Because that is beyond ten, the board has to add an eleventh row.
std::string TenAboveTheChild() {
    std::string entries;
    for (int i = 0; i < 10; ++i)
        entries +=
            std::string(i ? "," : "") +
            MyDataJSON("เด็ก" + std::to_string(i + 1), "6", "แม่", "ผู้ปกครอง", std::to_string(900 - 10 * i)).ToJson();
    return R"({"topten_data":[)" + entries + R"(],"ranking":"13"})";
}

// Counts the rows whose highlight is on. A correct board gives 1; a table filled twice would give
// more.
int LitRows(Child& c) {
    int lit = 0;
    for (Transform* row : c.world.Find("Table")->transform.Children())
        lit += row->Object().GetComponent<DataScoreShow>()->Highlight->ActiveSelf() ? 1 : 0;
    return lit;
}

// The shipped ending against a slow service: the board shows that it is working, and
// closing and opening it again while the save is out, or after the ranking came, sends
// the run no second time and leaves one table with one lit row.
TEST(EndingScene, TheBoardSavesARunOnceAndShowsItIsWorkingMeanwhile) {
    // Declared before the server, so it is destroyed after it and a handler still waiting never
    // uses a gate that is gone.
    Gate gate;
    const std::string ranking = TenAboveTheChild();
    FakeHttpServer server([&](const FakeRequest& r) {
        // Holds back the save alone. The ranking is asked for after the save's reply, so it needs
        // no gate.
        if (r.method == "POST") gate.Wait();
        return FakeReply{FakeReply::Kind::Answer, 200, r.method == "POST" ? "t" : ranking, {}};
    });
    ScoreService::baseAddress = server.Origin();
    Child c;
    TitleEvent::playername = "มานี";
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Ending"));
    c.world.StepSeconds(1);
    EXPECT_FALSE(c.Seen("Working"));

    c.Tap("BoardButton");
    ASSERT_TRUE(c.Seen("Working"));
    const Transform& brush = c.world.Find("brush")->transform;
    // A copy, because the transform behind `brush` changes as the world steps.
    const Vec3 before = brush.Position();
    c.world.Step(10);
    EXPECT_NE(brush.Position(), before) << "the working picture moves";
    // Closing hides the board but must not cancel the save that is still waiting at the gate.
    c.Tap("closeBoard");
    EXPECT_FALSE(c.Seen("Board"));
    c.Tap("BoardButton");
    EXPECT_TRUE(c.Seen("Working")) << "opened again, it waits for the same save";

    gate.Open();
    // Eleven is the ten listed rows plus the child's own.
    const bool filled =
        test::StepUntil(c.world, [&] { return c.world.Find("Table")->transform.Children().size() == 11; });
    ASSERT_TRUE(filled) << c.world.LogText();
    c.world.Step();
    EXPECT_FALSE(c.Seen("Working"));
    EXPECT_FALSE(c.Seen("NetworkError"));
    EXPECT_EQ(LitRows(c), 1);

    c.Tap("closeBoard");
    c.Tap("BoardButton");
    // Thirty more frames give a mistaken second upload time to show itself in the table or in the
    // server's list.
    c.world.Step(30);
    EXPECT_TRUE(c.Seen("Board"));
    EXPECT_EQ(c.world.Find("Table")->transform.Children().size(), 11u) << "the same table, not a second one";
    EXPECT_EQ(LitRows(c), 1);
    const std::vector<FakeRequest> seen = server.Requests();
    // Put back before the ASSERT that could leave the test.
    ScoreService::baseAddress = ScoreService::kDefaultAddress;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[1].method, "GET");
}

// A service that never answers: within the upload's time limit the working picture
// gives way to the error panel.
TEST(EndingScene, AServiceThatNeverAnswersEndsInTheErrorPanelWithinTheTimeLimit) {
    FakeHttpServer silent([](const FakeRequest&) { return FakeReply{FakeReply::Kind::Silent, 0, {}, {}}; });
    ScoreService::baseAddress = silent.Origin();
    // Short enough for a test, yet long enough to see the working picture before the limit runs
    // out.
    ScoreService::timeoutSeconds = 0.5;
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Ending"));
    c.world.StepSeconds(1);
    c.Tap("BoardButton");
    EXPECT_TRUE(c.Seen("Working"));
    const auto pressed = std::chrono::steady_clock::now();
    // Seen gives a pointer, and the comparison turns it into the bool that StepUntil waits for.
    const bool failed = test::StepUntil(c.world, [&] { return c.Seen("NetworkError") != nullptr; });
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    ScoreService::baseAddress = ScoreService::kDefaultAddress;
    ScoreService::timeoutSeconds = ScoreService::kDefaultTimeoutSeconds;
    ASSERT_TRUE(failed);
    // Shows that the panel came from the limit and not from an immediate failure. The bound is a
    // little under 0.5 because the clock is read after the tap, when the limit is already running.
    EXPECT_GE(waited, 0.4);
    EXPECT_FALSE(c.Seen("Working"));
    EXPECT_TRUE(c.world.Find("Table")->transform.Children().empty());
}

} // namespace
} // namespace tq
