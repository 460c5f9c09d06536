/*
 * Saves records over HTTP and reads the rankings back, checking the token, the order of places and
 * the text of each field. SaveOk and RankingOk check the status on the way and hand the token or
 * the parsed ranking to the test. The tests count places from 1, so each needs a store with no
 * records in it. The last one compares the service with a sorted list kept in memory.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <regex>

#include "service_test.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

std::string SaveOk(HttpClient& client, const std::string& body) {
    const Reply saved = Save(client, body);
    // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns a
    // value. After a failure the caller still gets the body.
    EXPECT_EQ(saved.status, 200) << saved.body;
    return saved.body;
}

Json RankingOk(HttpClient& client, const std::string& token) {
    const Reply reply = RankingOf(client, token);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body);
}

std::vector<std::string> Names(const Json& ranking) {
    std::vector<std::string> names;
    for (const auto& entry : ranking.at("topten_data")) names.push_back(entry.at("name"));
    return names;
}

using ExchangeTest = ServiceTest;

TEST_F(ExchangeTest, FreshRunWithNothingEnteredGetsTheRankingRecordTheGameExpects) {
    const std::string body = R"({"name":"ไม่มีชื่อ","age":"5","buddy_name":"ไม่มีชื่อ","buddy_type":"ผู้ปกครอง","score":"400"})";
    auto client = server.Client();
    const Reply saved = Save(client, body);
    ASSERT_EQ(saved.status, 200);
    // The game appends the reply to the path unchanged, so it must be URL-safe as it stands.
    EXPECT_TRUE(std::regex_match(saved.body, std::regex("[A-Za-z0-9_-]{16,}"))) << saved.body;

    const Reply ranking = RankingOf(client, saved.body);
    EXPECT_EQ(ranking.status, 200);
    EXPECT_EQ(ranking.contentType, "application/json");
    // The record must come back byte for byte, with the same field order and no added spaces, and
    // the place is text, not a number.
    EXPECT_EQ(ranking.body, R"({"topten_data":[)" + body + R"(],"ranking":"1"})");
}

TEST_F(ExchangeTest, TokensAreDistinctForEqualRecords) {
    auto client = server.Client();
    const std::string body = ScoreBody("ซ้ำ", "400");
    // The two saves may run in either order, which does not matter as only their difference is
    // checked.
    EXPECT_NE(SaveOk(client, body), SaveOk(client, body));
}

TEST_F(ExchangeTest, EleventhLowRecordIsPlacedEleventhOutsideTheTenShown) {
    auto client = server.Client();
    std::vector<std::string> tokens;
    // Scores run from 500 to 509, so record i belongs at place 10 - i: p9 is first and p0 tenth.
    // The 100 saved next comes eleventh.
    for (int i = 0; i < 10; ++i)
        tokens.push_back(SaveOk(client, ScoreBody("p" + std::to_string(i), std::to_string(500 + i))));
    const std::string low = SaveOk(client, ScoreBody("low", "100"));

    const Json ranking = RankingOk(client, low);
    EXPECT_EQ(ranking.at("ranking"), "11");
    // Fatal, because the rows 0 and 9 are read right below.
    ASSERT_EQ(ranking.at("topten_data").size(), 10u);
    EXPECT_EQ(ranking["topten_data"][0].at("score"), "509");
    EXPECT_EQ(ranking["topten_data"][9].at("score"), "500");
    // A record in the ten is placed at its own row, the one the game highlights.
    for (int i = 0; i < 10; ++i) {
        const Json own = RankingOk(client, tokens[static_cast<std::size_t>(i)]);
        const int place = std::stoi(own.at("ranking").get<std::string>());
        EXPECT_EQ(place, 10 - i);
        EXPECT_EQ(own["topten_data"][static_cast<std::size_t>(place - 1)].at("name"), "p" + std::to_string(i));
    }
}

TEST_F(ExchangeTest, EqualScoresAreOrderedByEarlierSave) {
    auto client = server.Client();
    const std::string first = SaveOk(client, ScoreBody("first", "400"));
    const std::string second = SaveOk(client, ScoreBody("second", "400"));
    const std::string third = SaveOk(client, ScoreBody("third", "400"));
    EXPECT_EQ(RankingOk(client, third).at("ranking"), "3");
    EXPECT_EQ(RankingOk(client, first).at("ranking"), "1");
    // A 401 goes above the three equal records and moves each down by one, so second goes from
    // place 2 to 3.
    SaveOk(client, ScoreBody("higher", "401"));
    const Json ranking = RankingOk(client, second);
    EXPECT_EQ(ranking.at("ranking"), "3");
    EXPECT_EQ(Names(ranking), (std::vector<std::string>{"higher", "first", "second", "third"}));
}

TEST_F(ExchangeTest, ThaiAndOtherTextRoundTripsByteForByte) {
    auto client = server.Client();
    // Thai with tone marks and above/below vowels, an emoji (4 bytes) and JSON escapes in the input.
    const std::string name = "ด.ญ. น้ำผึ้ง ฤทธิ์ฤๅษี 🦷";
    const std::string buddy = "คุณแม่ \"แก้ว\" \\ /";
    const std::string token = SaveOk(client, ScoreBody(name, "321", buddy, "อื่นๆ", "๗"));
    // The raw literal sends the backslashes as they stand, so the server has to decode the escapes
    // itself. Its score of 1 puts this record in the row below the 321.
    const std::string escaped = SaveOk(
        client, R"({"name":"\u0e2a\u0e21\u0e0a\u0e32\u0e22","age":"5","buddy_name":"x","buddy_type":"y","score":"1"})");
    const Json ranking = RankingOk(client, token);
    ASSERT_EQ(ranking.at("topten_data").size(), 2u);
    const Json& entry = ranking["topten_data"][0];
    EXPECT_EQ(entry.at("name"), name);
    EXPECT_EQ(entry.at("buddy_name"), buddy);
    EXPECT_EQ(entry.at("buddy_type"), "อื่นๆ");
    EXPECT_EQ(entry.at("age"), "๗");
    // Parsing would decode escapes as well, so this check cannot tell them from raw text; the
    // search in the body below can.
    EXPECT_EQ(ranking["topten_data"][1].at("name"), "สมชาย");
    // Raw UTF-8 on the wire, not escapes.
    EXPECT_NE(RankingOf(client, escaped).body.find("สมชาย"), std::string::npos);
}

TEST_F(ExchangeTest, ScoreMayBeAJsonNumberAndIsAnsweredAsText) {
    auto client = server.Client();
    const std::string token =
        SaveOk(client, R"({"name":"n","age":"5","buddy_name":"b","buddy_type":"คุณครู","score":1234})");
    const Json ranking = RankingOk(client, token);
    EXPECT_EQ(ranking["topten_data"][0].at("score"), "1234");
    EXPECT_EQ(ranking.at("ranking"), "1");
}

// Many records, heavy ties and the top of the 32-bit range, checked against a plain sort.
class WholeRangeTest : public ServiceTest {
protected:
    // The limit equals kMax, the highest score the test saves.
    void SetUp() override { StartService({"--max-score", "2147483647"}); }
};

TEST_F(WholeRangeTest, EveryPlaceAgreesWithASortedModel) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Neighbouring values and both ends of the range. 400 stands here twice, so it is drawn twice
    // as often and makes more ties.
    const std::vector<std::int32_t> choices = {0, 1, 2, 399, 400, 400, 401, 65536, kMax - 1, kMax};
    // A fixed seed gives the same scores on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    struct Saved {
        std::string token;
        std::int32_t score;
        std::string name;
    };
    std::vector<Saved> saved;
    auto client = server.Client();
    for (int i = 0; i < 160; ++i) {
        std::int32_t score = choices[random() % choices.size()];
        // The mask keeps the low 31 bits, so the value lies between 0 and kMax and never turns
        // negative. This replaces the choice above for 40 of the 160 records.
        if (i % 4 == 0) score = static_cast<std::int32_t>(random() & 0x7FFFFFFF); // spread over the whole range too
        const std::string name = "r" + std::to_string(i);
        // Added one at a time after each reply, so the vector holds the order of the saves.
        saved.push_back({SaveOk(client, ScoreBody(name, std::to_string(score))), score, name});
    }
    std::vector<Saved> order = saved;
    // The stable sort keeps equal scores in the order they were saved, which is the service's own
    // rule for ties. A plain sort could swap them and make the model wrong.
    std::stable_sort(order.begin(), order.end(), [](const Saved& a, const Saved& b) { return a.score > b.score; });
    std::vector<std::string> expectedTop;
    for (std::size_t i = 0; i < 10; ++i) expectedTop.push_back(order[i].name);
    // Places count from 1 and the vector from 0. Whatever the place asked for, the same ten names
    // must come along.
    for (std::size_t place = 1; place <= order.size(); ++place) {
        const Json ranking = RankingOk(client, order[place - 1].token);
        ASSERT_EQ(ranking.at("ranking"), std::to_string(place))
            << order[place - 1].name << " " << order[place - 1].score;
        ASSERT_EQ(Names(ranking), expectedTop);
    }
}

} // namespace
} // namespace tq::test
