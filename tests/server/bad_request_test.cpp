/*
 * Sends the service a table of requests it must refuse and checks the status, the JSON form of the
 * error and that nothing was stored. A second test covers values exactly at the limits, which must
 * be accepted, and a third looks for the words in an error that tell the caller what was wrong.
 * All of them run against a service started with small limits, and the table's cases are written
 * to fit those numbers.
 */
#include "service_test.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

// One request with the status it must get. The label goes into the failure trace, since the cases
// run in a single loop.
struct BadRequest {
    const char* what;
    std::string method;
    std::string path;
    std::string body;
    int status;
};

// Wraps members in braces without checking them, so a case can hold bytes or values that a JSON
// library would refuse to write.
std::string Record(const std::string& members) { return "{" + members + "}"; }

// Every member but the score. Cases append their own score to it, and used alone it is the case of
// the missing score.
const std::string kGood = R"("name":"n","age":"5","buddy_name":"b","buddy_type":"t")";

// The statuses follow a pattern: 400 for a body that can't be read as a record, 422 for a readable
// score outside the allowed range, 413 for size, 404 for an unknown path or token and 405 for a
// known path with the wrong method. So 2147483648, one past the 32-bit range, gets 400, while
// 2147483647 fits and gets 422. Broken UTF-8 stands in ordinary literals between the raw ones,
// because a raw literal would keep \xff as four characters.
std::vector<BadRequest> BadRequests() {
    const std::string save = "/Services/saveScore";
    return {
        {"malformed JSON", "POST", save, R"({"name":"n",)", 400},
        {"empty body", "POST", save, "", 400},
        {"not an object", "POST", save, R"(["n","5","b","t","400"])", 400},
        {"missing member", "POST", save, R"({"name":"n","age":"5","buddy_name":"b","score":"400"})", 400},
        {"missing score", "POST", save, Record(kGood), 400},
        {"name is a number", "POST", save, R"({"name":5,"age":"5","buddy_name":"b","buddy_type":"t","score":"1"})",
         400},
        {"age is null", "POST", save, R"({"name":"n","age":null,"buddy_name":"b","buddy_type":"t","score":"1"})", 400},
        {"buddy is an object", "POST", save, R"({"name":"n","age":"5","buddy_name":{},"buddy_type":"t","score":"1"})",
         400},
        {"score is a bool", "POST", save, Record(kGood + R"(,"score":true)"), 400},
        {"score is a fraction", "POST", save, Record(kGood + R"(,"score":1.5)"), 400},
        {"score in exponent form", "POST", save, Record(kGood + R"(,"score":4e2)"), 400},
        {"score number too big", "POST", save, Record(kGood + R"(,"score":2147483648)"), 400},
        {"score text with letters", "POST", save, Record(kGood + R"(,"score":"12a")"), 400},
        {"score text empty", "POST", save, Record(kGood + R"(,"score":"")"), 400},
        {"score text with space", "POST", save, Record(kGood + R"(,"score":" 400")"), 400},
        {"score text with plus", "POST", save, Record(kGood + R"(,"score":"+400")"), 400},
        {"score text too big", "POST", save, Record(kGood + R"(,"score":"2147483648")"), 400},
        {"score text too small", "POST", save, Record(kGood + R"(,"score":"-2147483649")"), 400},
        // Well-formed, but no game reaches it: a forged total must not top a children's board.
        {"negative score", "POST", save, Record(kGood + R"(,"score":"-1")"), 422},
        {"negative score number", "POST", save, Record(kGood + R"(,"score":-400)"), 422},
        {"score above the maximum", "POST", save, Record(kGood + R"(,"score":"2147483647")"), 422},
        {"score just above the maximum", "POST", save, Record(kGood + R"(,"score":5001)"), 422},
        {"score text fraction", "POST", save, Record(kGood + R"(,"score":"400.0")"), 400},
        {"invalid UTF-8 byte", "POST", save,
         Record(R"("name":"a)"
                "\xff"
                R"(","age":"5","buddy_name":"b","buddy_type":"t","score":"1")"),
         400},
        {"overlong UTF-8", "POST", save,
         Record(R"("name":")"
                "\xc0\xaf"
                R"(","age":"5","buddy_name":"b","buddy_type":"t","score":"1")"),
         400},
        {"UTF-8 surrogate", "POST", save,
         Record(R"("name":")"
                "\xed\xa0\x80"
                R"(","age":"5","buddy_name":"b","buddy_type":"t","score":"1")"),
         400},
        {"lone escaped surrogate", "POST", save,
         Record(R"("name":"\ud800","age":"5","buddy_name":"b","buddy_type":"t","score":"1")"), 400},
        {"NUL in a name", "POST", save,
         Record(R"("name":"a\u0000b","age":"5","buddy_name":"b","buddy_type":"t","score":"1")"), 400},
        // The service under test allows 10 characters a member (see SetUp).
        {"name over the limit", "POST", save, ScoreBody("กขคฆงจฉชซฌญ", "1"), 400},
        {"buddy type over the limit", "POST", save, ScoreBody("n", "1", "b", "ประเภทยาวเกินไป"), 400},
        {"body over the limit", "POST", save, ScoreBody("n", "1", "b", "t", "5") + std::string(1200, ' '), 413},
        {"unknown token", "GET", "/Services/genTopTenData/0123456789abcdef0123456789abcdef", "", 404},
        {"malformed token", "GET", "/Services/genTopTenData/1234", "", 404},
        {"token that climbs the path", "GET", "/Services/genTopTenData/..%2F..%2Fetc%2Fpasswd", "", 404},
        {"SQL in the token", "GET", "/Services/genTopTenData/x'%20OR%20'1'='1", "", 404},
        {"no token", "GET", "/Services/genTopTenData/", "", 404},
        {"unknown path", "GET", "/Services/other", "", 404},
        {"unknown path by POST", "POST", "/saveScore", ScoreBody("n", "1"), 404},
        {"save by GET", "GET", "/Services/saveScore", "", 405},
        {"save by PUT", "PUT", "/Services/saveScore", ScoreBody("n", "1"), 405},
        {"ranking by POST", "POST", "/Services/genTopTenData/abc", ScoreBody("n", "1"), 405},
        {"board by DELETE", "DELETE", "/", "", 405},
    };
}

class BadRequestTest : public ServiceTest {
protected:
    void SetUp() override {
        // The table depends on these numbers: the overlong name has 11 characters, the large body
        // carries 1200 extra spaces, and 5001 is the first score above the maximum. Changing a
        // limit means changing its cases.
        StartService({"--max-member-chars", "10", "--max-body-bytes", "1024", "--max-score", "5000"});
    }
};

TEST_F(BadRequestTest, EachIsRefusedWithAJsonErrorAndStoresNothing) {
    auto client = server.Client();
    // The only valid record. Its place and its board are read again at the end to show whether a
    // refused request left something behind.
    const Reply first = Save(client, ScoreBody("only", "50"));
    ASSERT_EQ(first.status, 200);
    for (const auto& bad : BadRequests()) {
        SCOPED_TRACE(bad.what);
        const Reply reply = Send(client, bad.method, bad.path, bad.body);
        EXPECT_EQ(reply.status, bad.status) << reply.body;
        EXPECT_EQ(reply.contentType, "application/json");
        // With exceptions turned off, a body that isn't JSON gives a discarded value, which fails
        // the check below with the body printed instead of ending the test by a throw.
        const Json error = Json::parse(reply.body, nullptr, false);
        // An ASSERT, because the next line indexes into the object.
        ASSERT_TRUE(error.is_object()) << reply.body;
        // contains() comes first: indexing a missing member of a non-const object would add it as
        // null.
        EXPECT_TRUE(error.contains("error") && error["error"].is_string() && !error["error"].empty()) << reply.body;
    }
    const Json ranking = Json::parse(RankingOf(client, first.body).body);
    // A stored request with more than 50 points would push this record down to place 2.
    EXPECT_EQ(ranking.at("ranking"), "1");
    // A stored request with fewer points would leave the place alone but add an entry here.
    EXPECT_EQ(ranking.at("topten_data").size(), 1u);
}

TEST_F(BadRequestTest, LimitsCountCharactersNotBytes) {
    auto client = server.Client();
    // Ten Thai characters are thirty bytes and still within ten characters.
    const Reply saved = Save(client, ScoreBody("กขคฆงจฉชซฌ", "5000", "0123456789", "คุณครู", ""));
    // Everything here is exactly at a limit or empty: a name and a buddy name of ten characters,
    // the maximum score of 5000 and an empty age. Limits are therefore inclusive, and an empty
    // member is not a missing one.
    ASSERT_EQ(saved.status, 200) << saved.body;
    const Json entry = Json::parse(RankingOf(client, saved.body).body).at("topten_data").at(0);
    // The Thai name must come back whole, not cut at a byte limit.
    EXPECT_EQ(entry.at("name"), "กขคฆงจฉชซฌ");
    EXPECT_EQ(entry.at("score"), "5000");
    EXPECT_EQ(entry.at("age"), "");
}

TEST_F(BadRequestTest, ErrorsNameTheProblem) {
    auto client = server.Client();
    // Matches one telling word per error and not the full sentence, so the wording may change as
    // long as the problem is still named.
    EXPECT_NE(Save(client, Record(kGood)).body.find("score"), std::string::npos);
    EXPECT_NE(Save(client, ScoreBody("n", "x")).body.find("32-bit"), std::string::npos);
    EXPECT_NE(Save(client, "{").body.find("JSON"), std::string::npos);
    EXPECT_NE(Save(client, Record(R"("name":")"
                                  "\xff"
                                  R"(","age":"5","buddy_name":"b","buddy_type":"t","score":"1")"))
                  .body.find("UTF-8"),
              std::string::npos);
    // This token has the right form, so the message must say that it is unknown.
    EXPECT_NE(RankingOf(client, "0123456789abcdef0123456789abcdef").body.find("unknown token"), std::string::npos);
}

} // namespace
} // namespace tq::test
