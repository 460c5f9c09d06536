/*
 * Tests the records exchanged with the score service and the addresses used for them. MyDataJSON
 * writes one player's result as JSON, TopTenData reads a ranking reply or yields no value, and
 * ParseRanking turns a rank text into an int. ScoreService builds the save address and, from the
 * reply to a save, the ranking address. Its base address is static and outlives a test, so the
 * tests that change it share a fixture that puts the default back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "results/score_records.h"
#include "results/score_service.h"

namespace tq {
namespace {

TEST(ScoreRecord, WritesMembersInOrderAsTextWithRawUtf8) {
    const MyDataJSON fresh("ไม่มีชื่อ", "5", "ไม่มีชื่อ", "ผู้ปกครอง", "400");
    // Comparing the whole string pins the member order, the quotes around the numbers and the
    // unescaped Thai letters, which a comparison of parsed values would let slip.
    EXPECT_EQ(fresh.ToJson(),
              R"({"name":"ไม่มีชื่อ","age":"5","buddy_name":"ไม่มีชื่อ","buddy_type":"ผู้ปกครอง","score":"400"})");
    // Quotes and control characters are escaped; bytes that are not UTF-8 cannot break the record.
    const MyDataJSON odd("a\"b\n", "\xff\xfe", "", "อื่นๆ", "-3");
    const std::string json = odd.ToJson();
    // With exceptions turned off, a failed parse returns a discarded value, so the assertion can
    // print the offending text.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << json;
    EXPECT_EQ(parsed.at("name"), "a\"b\n");
    // Each of the two invalid bytes becomes one U+FFFD, which is EF BF BD in UTF-8: two bytes in,
    // six out.
    EXPECT_EQ(parsed.at("age"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(RankingRecord, ReadsRankingRecordsAndRefusesEverythingElse) {
    const std::string entry = R"({"name":"มานี","age":"7","buddy_name":"ครู","buddy_type":"คุณครู","score":"520"})";
    struct Case {
        std::string body;
        bool isRecord;
        size_t entries;
        std::string ranking;
    };
    // Accepted bodies may carry unknown members, leave out an entry's age, and give score or
    // ranking as a number, which is read as text. A ranking that is absent or null becomes an
    // empty text. The list itself is required and must be an array, and an entry that is no
    // object, lacks its other members or has a null name makes the whole body unusable.
    const std::vector<Case> cases = {
        {R"({"topten_data":[)" + entry + "," + entry + R"(],"ranking":"27"})", true, 2, "27"},
        {R"({"topten_data":[],"ranking":"1","extra":{"x":1}})", true, 0, "1"},
        {R"({"topten_data":[{"name":"a","buddy_name":"b","buddy_type":"c","score":400}],"ranking":3})", true, 1, "3"},
        {R"({"topten_data":[)" + entry + "]}", true, 1, ""},
        {R"({"topten_data":[)" + entry + R"(],"ranking":null})", true, 1, ""},
        {"not json", false, 0, ""},
        {"", false, 0, ""},
        {"[]", false, 0, ""},
        {R"({"ranking":"1"})", false, 0, ""},
        {R"({"topten_data":{},"ranking":"1"})", false, 0, ""},
        {R"({"topten_data":[1],"ranking":"1"})", false, 0, ""},
        {R"({"topten_data":[{"name":"a"}],"ranking":"1"})", false, 0, ""},
        {R"({"topten_data":[{"name":null,"buddy_name":"b","buddy_type":"c","score":"1"}]})", false, 0, ""},
        {R"({"error":"unknown token"})", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::optional<TopTenData> data = TopTenData::FromJson(c.body);
        ASSERT_EQ(data.has_value(), c.isRecord);
        if (!data) continue;
        EXPECT_EQ(data->topten_data.size(), c.entries);
        EXPECT_EQ(data->ranking, c.ranking);
    }
    // The table only counts entries; this checks that the texts land in the right members, above
    // all buddy_name and buddy_type.
    const auto read = TopTenData::FromJson(R"({"topten_data":[)" + entry + R"(],"ranking":"2"})");
    const MyDataJSON& first = read->topten_data.at(0);
    EXPECT_EQ(first.name, "มานี");
    EXPECT_EQ(first.buddy_name, "ครู");
    EXPECT_EQ(first.buddy_type, "คุณครู");
    EXPECT_EQ(first.score, "520");
}

TEST(RankingRecord, RankIsAWholeNumberWithSpaceAroundOrZero) {
    // The whole text has to be one number once the surrounding space is gone, so "3.5", "1 2" and
    // "12abc" give 0 and not their leading digits. One sign is allowed, hence -2 passes and "+-3"
    // does not. 99999999999 does not fit a 32-bit int and also gives 0.
    const std::vector<std::pair<const char*, int>> cases = {
        {"3", 3}, {" 27 ", 27}, {"\t10\n", 10}, {"+11", 11}, {"-2", -2},         {"0", 0},     {"", 0},
        {"x", 0}, {"3.5", 0},   {"1 2", 0},     {"+-3", 0},  {"99999999999", 0}, {"12abc", 0}, {"-", 0},
    };
    for (const auto& [text, rank] : cases) EXPECT_EQ(ParseRanking(text), rank) << '"' << text << '"';
}

class ScoreServiceAddress : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a changed address does not leak into later tests.
    void TearDown() override { ScoreService::baseAddress = ScoreService::kDefaultAddress; }
};

TEST_F(ScoreServiceAddress, SaveReplyBecomesOneEncodedPathSegment) {
    ScoreService::baseAddress = "https://scores.example.org";
    EXPECT_EQ(ScoreService::SaveUrl(), "https://scores.example.org/Services/saveScore");
    // Letters and digits pass unchanged. Separators, spaces and line breaks are encoded byte by
    // byte, and so is the dot, which turns ".." into %2E%2E instead of a step up the path. The
    // three Thai letters take three bytes each and give nine escapes. An empty reply leaves the
    // address ending in a slash.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1234", "1234"},
        {"0123456789abcdef0123456789ABCDEF", "0123456789abcdef0123456789ABCDEF"},
        {"a/b", "a%2Fb"},
        {"../../admin", "%2E%2E%2F%2E%2E%2Fadmin"},
        {"..", "%2E%2E"},
        {"x?ranking=1", "x%3Franking%3D1"},
        {"x#top", "x%23top"},
        {"100%", "100%25"},
        {"a b", "a%20b"},
        {"ทอง", "%E0%B8%97%E0%B8%AD%E0%B8%87"},
        {"line\r\nHost: evil", "line%0D%0AHost%3A%20evil"},
        {"", ""},
    };
    for (const auto& [reply, segment] : cases)
        EXPECT_EQ(ScoreService::RankingUrl(reply), "https://scores.example.org/Services/genTopTenData/" + segment)
            << reply;
}

TEST_F(ScoreServiceAddress, OnlyHttpsOrLoopbackHttpIsAccepted) {
    const std::vector<std::pair<const char*, const char*>> accepted = {
        {"https://scores.example.org/", "https://scores.example.org"},
        {"https://scores.example.org/toothquest//", "https://scores.example.org/toothquest"},
        {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
        {"http://localhost:8080/", "http://localhost:8080"},
    };
    // SetAddress returns an empty text on success and a non-empty one on refusal. Trailing slashes
    // are dropped, both of them in the second row, because the service paths bring their own.
    for (const auto& [given, stored] : accepted) {
        EXPECT_EQ(ScoreService::SetAddress(given), "") << given;
        EXPECT_EQ(ScoreService::baseAddress, stored);
    }
    for (const char* refused : {"http://scores.example.org", "https://scores.example.org/?a=1",
                                "https://scores.example.org#x", "ftp://127.0.0.1", "scores.example.org", ""}) {
        EXPECT_NE(ScoreService::SetAddress(refused), "") << refused;
        // This is what the last accepted row stored, so a new row at the end of that list changes
        // the value expected here.
        EXPECT_EQ(ScoreService::baseAddress, "http://localhost:8080") << "a refused address changes nothing";
    }
}

} // namespace
} // namespace tq
