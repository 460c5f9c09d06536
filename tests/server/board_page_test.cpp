#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include "service_test.h"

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

using BoardPageTest = ServiceTest;

TEST_F(BoardPageTest, ShowsTheTopTenInThaiWithMarkupInNamesShownAsText) {
  auto client = server_.Client();
  const std::string name = R"(<script>alert("x")</script>&amp; 'ก')";
  const std::string buddy = "<b>ครู</b><img src=x onerror=alert(1)>";
  ASSERT_EQ(Save(client, ScoreBody(name, "900", buddy, "คุณครู")).status, 200);
  ASSERT_EQ(Save(client, ScoreBody("สมศรี", "300")).status, 200);

  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_TRUE(Select(page->body, "//script").empty());
  EXPECT_TRUE(Select(page->body, "//img").empty());
  EXPECT_TRUE(Select(page->body, "//td/b").empty());
  EXPECT_EQ(Select(page->body, "//th"),
            (std::vector<std::string>{"อันดับ", "ชื่อ", "ชื่อผู้ร่วมเล่น", "ประเภทผู้ร่วมเล่น", "คะแนน"}));
  EXPECT_EQ(Select(page->body, "//tbody/tr[1]/td"), (std::vector<std::string>{"1", name, buddy, "คุณครู", "900"}));
  EXPECT_EQ(Select(page->body, "//tbody/tr[2]/td[2]"), (std::vector<std::string>{"สมศรี"}));
}

TEST_F(BoardPageTest, AnEmptyBoardSaysSo) {
  auto client = server_.Client();
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_TRUE(Select(page->body, "//tr").empty());
  EXPECT_EQ(Select(page->body, "//p"), (std::vector<std::string>{"ยังไม่มีคะแนน"}));
}

}  // namespace
}  // namespace tq::test
