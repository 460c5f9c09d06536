#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <fstream>

#include "service_test.h"
#include "temp_dir.h"
#include "utc_time.h"

namespace tq::test {
namespace {

// Texts of the nodes an XPath expression selects in an HTML page, as a browser would read them.
std::vector<std::string> Select(const std::string& html, const char* xpath) {
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    std::vector<std::string> texts;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context);
    if (found && found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return texts;
}

class BoardPageTest : public ServiceTest {
protected:
    void SetUp() override { StartService({"--board-refresh", "45"}); }
};

const std::vector<std::string> kHeads = {"อันดับ", "ชื่อ", "ชื่อผู้ร่วมเล่น", "ประเภทผู้ร่วมเล่น", "คะแนน"};

TEST_F(BoardPageTest, ShowsTodayThisWeekAndAllTimeWithMarkupInNamesShownAsText) {
    auto client = server.Client();
    const std::string name = R"(<script>alert("x")</script>&amp; 'ก')";
    const std::string buddy = "<b>ครู</b><img src=x onerror=alert(1)>";
    ASSERT_EQ(Save(client, ScoreBody(name, "900", buddy, "คุณครู")).status, 200);
    ASSERT_EQ(Save(client, ScoreBody("สมศรี", "300")).status, 200);
    // Saved forty days ago: on the all-time list only.
    TempDir folder;
    const std::string old = (folder.Path() / "old.jsonl").string();
    std::ofstream(old) << R"({"name":"เก่า","age":"6","buddy_name":"แม่","buddy_type":"ผู้ปกครอง","score":"500",)"
                       << R"("token":"0123456789abcdef0123456789abcdef","saved_at":")"
                       << UtcText(std::chrono::system_clock::now() - std::chrono::days(40)) << R"(","hidden":false})"
                       << "\n";
    ASSERT_EQ(RunTool({"import", old}), 0);

    const Reply page = Send(client, "GET", "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_TRUE(Select(page.body, "//script[not(@src)]").empty());
    EXPECT_EQ(Select(page.body, "//script/@src"), (std::vector<std::string>{"/board.js"}));
    EXPECT_TRUE(Select(page.body, "//img").empty());
    EXPECT_TRUE(Select(page.body, "//td/b").empty());
    EXPECT_EQ(Select(page.body, "//section/h2"), (std::vector<std::string>{"วันนี้", "สัปดาห์นี้", "ตลอดกาล"}));
    for (const char* list : {"today", "week", "all"}) {
        SCOPED_TRACE(list);
        const std::string section = std::string("//section[@id='") + list + "']";
        EXPECT_EQ(Select(page.body, (section + "//th").c_str()), kHeads);
        EXPECT_EQ(Select(page.body, (section + "//tbody/tr[1]/td").c_str()),
                  (std::vector<std::string>{"1", name, buddy, "คุณครู", "900"}));
    }
    EXPECT_EQ(Select(page.body, "//section[@id='today']//tbody/tr/td[2]"), (std::vector<std::string>{name, "สมศรี"}));
    EXPECT_EQ(Select(page.body, "//section[@id='all']//tbody/tr/td[2]"),
              (std::vector<std::string>{name, "เก่า", "สมศรี"}));

    // The script refreshes from the same lists.
    const Reply lists = Send(client, "GET", "/board.json");
    ASSERT_EQ(lists.status, 200);
    const auto json = nlohmann::json::parse(lists.body);
    EXPECT_EQ(json.at("today").size(), 2u);
    EXPECT_EQ(json.at("all").at(1).at("name"), "เก่า");
    EXPECT_FALSE(json.at("all").at(1).contains("age"));
}

TEST_F(BoardPageTest, RefreshesWithScriptAndWithout) {
    auto client = server.Client();
    const Reply page = Send(client, "GET", "/");
    EXPECT_EQ(Select(page.body, "//noscript/meta[@http-equiv='refresh']/@content"), (std::vector<std::string>{"45"}));
    EXPECT_EQ(Select(page.body, "//main/@data-refresh"), (std::vector<std::string>{"45"}));
    const Reply script = Send(client, "GET", "/board.js");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.contentType, "text/javascript; charset=utf-8");
    EXPECT_NE(script.body.find("/board.json"), std::string::npos);
    // An empty board says so in each list.
    EXPECT_TRUE(Select(page.body, "//tr").empty());
    EXPECT_EQ(Select(page.body, "//p[@class='empty']"), (std::vector<std::string>(3, "ยังไม่มีคะแนน")));
}

} // namespace
} // namespace tq::test
