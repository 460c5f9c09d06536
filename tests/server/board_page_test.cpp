/*
 * Checks the public score board in two ways. The first tests parse the served HTML with libxml2
 * and query it by XPath, to see what text and elements a reader would get, and compare it with the
 * JSON lists. The last one adds a measuring script to the page, opens it in headless Chromium at
 * several window sizes and reads the measurements back out of the dumped DOM. The column order of
 * the table is shared knowledge: the XPath positions, the header list and the cell numbers in the
 * measuring script must change together.
 */
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_program.h"
#include "service_test.h"
#include "temp_dir.h"
#include "utc_time.h"

namespace tq::test {
namespace {

// Texts of the nodes an XPath expression selects in an HTML page, as a browser would read them.
std::vector<std::string> Select(const std::string& html, const char* xpath) {
    // The encoding is passed in, so the Thai text doesn't depend on what the parser finds in the
    // page. The flags keep messages about markup the parser doesn't know out of the test output,
    // and forbid network access.
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    std::vector<std::string> texts;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context);
    // An invalid expression gives no object, and one without matches may give no node set; in both
    // cases the result is an empty list.
    if (found && found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            // Returns a newly allocated string with entities already decoded, so escaped markup
            // comes back as the characters that were typed. The copy has to be released with
            // xmlFree.
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
    }
    // The node set points into the document, so the document is freed last.
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return texts;
}

class BoardPageTest : public ServiceTest {
protected:
    // An interval chosen here so that the refresh test can recognise it in the page.
    void SetUp() override { StartService({"--board-refresh", "45"}); }
};

// The headings in column order: place, name, companion, kind of companion, score. Hence td[2] in
// the queries below is the name.
const std::vector<std::string> kHeads = {"อันดับ", "ชื่อ", "ชื่อผู้ร่วมเล่น", "ประเภทผู้ร่วมเล่น", "คะแนน"};

TEST_F(BoardPageTest, ShowsTodayThisWeekAndAllTimeWithMarkupInNamesShownAsText) {
    auto client = server.Client();
    // The name already contains the text &amp;, so the page has to escape its ampersand again.
    // Were it passed through as it is, the parser would decode it to a plain & and the comparison
    // would fail.
    const std::string name = R"(<script>alert("x")</script>&amp; 'ก')";
    const std::string buddy = "<b>ครู</b><img src=x onerror=alert(1)>";
    ASSERT_EQ(Save(client, ScoreBody(name, "900", buddy, "คุณครู")).status, 200);
    ASSERT_EQ(Save(client, ScoreBody("สมศรี", "300")).status, 200);
    // Saved forty days ago: on the all-time list only.
    TempDir folder;
    const std::string old = (folder.Path() / "old.jsonl").string();
    // Imported instead of saved, because the import takes the time from the file. Its 500 points
    // put it between 900 and 300 on the all-time list.
    std::ofstream(old) << R"({"name":"เก่า","age":"6","buddy_name":"แม่","buddy_type":"ผู้ปกครอง","score":"500",)"
                       << R"("token":"0123456789abcdef0123456789abcdef","saved_at":")"
                       << UtcText(std::chrono::system_clock::now() - std::chrono::days(40)) << R"(","hidden":false})"
                       << "\n";
    ASSERT_EQ(RunTool({"import", old}), 0);

    const Reply page = Send(client, "GET", "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    // Had the name been written as markup, its script would be found here as an inline one; the
    // two checks for img and b do the same for the companion's name.
    EXPECT_TRUE(Select(page.body, "//script[not(@src)]").empty());
    EXPECT_EQ(Select(page.body, "//script/@src"), (std::vector<std::string>{"/board.js"}));
    EXPECT_TRUE(Select(page.body, "//img").empty());
    EXPECT_TRUE(Select(page.body, "//td/b").empty());
    EXPECT_EQ(Select(page.body, "//section/h2"), (std::vector<std::string>{"วันนี้", "สัปดาห์นี้", "ตลอดกาล"}));
    for (const char* list : {"today", "week", "all"}) {
        SCOPED_TRACE(list);
        const std::string section = std::string("//section[@id='") + list + "']";
        EXPECT_EQ(Select(page.body, (section + "//th").c_str()), kHeads);
        // The cells must give back the typed text character for character, so stripping the markup
        // would fail as well as letting it through.
        EXPECT_EQ(Select(page.body, (section + "//tbody/tr[1]/td").c_str()),
                  (std::vector<std::string>{"1", name, buddy, "คุณครู", "900"}));
    }
    // The record from forty days ago must be absent here and second in the list below.
    EXPECT_EQ(Select(page.body, "//section[@id='today']//tbody/tr/td[2]"), (std::vector<std::string>{name, "สมศรี"}));
    EXPECT_EQ(Select(page.body, "//section[@id='all']//tbody/tr/td[2]"),
              (std::vector<std::string>{name, "เก่า", "สมศรี"}));

    // The script refreshes from the same lists.
    const Reply lists = Send(client, "GET", "/board.json");
    ASSERT_EQ(lists.status, 200);
    const auto json = nlohmann::json::parse(lists.body);
    EXPECT_EQ(json.at("today").size(), 2u);
    EXPECT_EQ(json.at("all").at(1).at("name"), "เก่า");
    // The age was stored with the record, but the public list leaves it out.
    EXPECT_FALSE(json.at("all").at(1).contains("age"));
}

TEST_F(BoardPageTest, RefreshesWithScriptAndWithout) {
    auto client = server.Client();
    const Reply page = Send(client, "GET", "/");
    // The same 45 seconds must appear twice: in a meta refresh that applies only without script,
    // and as an attribute on main.
    EXPECT_EQ(Select(page.body, "//noscript/meta[@http-equiv='refresh']/@content"), (std::vector<std::string>{"45"}));
    EXPECT_EQ(Select(page.body, "//main/@data-refresh"), (std::vector<std::string>{"45"}));
    const Reply script = Send(client, "GET", "/board.js");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.contentType, "text/javascript; charset=utf-8");
    EXPECT_NE(script.body.find("/board.json"), std::string::npos);
    // An empty board says so in each list.
    EXPECT_TRUE(Select(page.body, "//tr").empty());
    // Three copies of the same text, one for each list.
    EXPECT_EQ(Select(page.body, "//p[@class='empty']"), (std::vector<std::string>(3, "ยังไม่มีคะแนน")));
}

// Runs in the page once it has loaded and writes what it measured into the page, for --dump-dom.
constexpr const char* kMeasure = R"(<script>
addEventListener("load", function () {
  var w = innerWidth, h = innerHeight;
  var out = {width: w, height: h, lists: [], outside: 0, smallest: 1e9, smallestCompanion: 1e9};
  out.scrollWidth = document.documentElement.scrollWidth;
  out.scrollHeight = document.documentElement.scrollHeight;
  document.querySelectorAll("section").forEach(function (section) {
    var rows = section.querySelectorAll("tbody tr");
    out.lists.push(rows.length);
    rows.forEach(function (row) {
      var r = row.getBoundingClientRect();
      if (r.top < 0 || r.left < 0 || r.bottom > h + 0.5 || r.right > w + 0.5) out.outside++;
      row.querySelectorAll("td").forEach(function (cell, i) {
        var size = parseFloat(getComputedStyle(cell).fontSize);
        // The companion and its kind are the smaller line under the name.
        if (i === 2 || i === 3) out.smallestCompanion = Math.min(out.smallestCompanion, size);
        else out.smallest = Math.min(out.smallest, size);
        var c = cell.getBoundingClientRect();
        if (c.bottom > r.bottom + 0.5 || c.top < r.top - 0.5) out.outside++;
      });
    });
  });
  var pre = document.createElement("pre");
  pre.textContent = "LAYOUT" + JSON.stringify(out) + "END";
  document.body.appendChild(pre);
});
</script>)";

// Looks for an executable by either name in the directories of PATH. The name is the outer loop,
// so chromium in a late directory wins over chromium-browser in an early one. An empty result
// means neither was found.
std::string FindChromium() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        const char* path = std::getenv("PATH");
        // Without PATH only /usr/bin is searched.
        std::stringstream dirs(path ? path : "/usr/bin");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            const auto candidate = std::filesystem::path(dir) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
    }
    return "";
}

TEST_F(BoardPageTest, FitsEachProjectorWithoutScrollingAllThreeListsOfTenInLargeType) {
    const std::string chromium = FindChromium();
    ASSERT_FALSE(chromium.empty()) << "chromium is not on PATH; scripts/setup installs it (scripts/packages)";
    auto client = server.Client();
    // Twelve saves, two more than a list shows, so all three lists are full when the layout is
    // measured.
    for (int i = 0; i < 12; ++i) {
        // Names as long as a child may type, and short ones.
        const std::string name =
            i % 3 == 0 ? "เด็กหญิงสมศรีมีความสุขมากที่สุดในโลกใบนี้ " + std::to_string(i) : "มานี " + std::to_string(i);
        ASSERT_EQ(Save(client, ScoreBody(name, std::to_string(900 - i), "คุณแม่ใจดีที่สุด", "ผู้ปกครอง")).status, 200);
    }
    std::string page = Send(client, "GET", "/").body;
    // The script goes in just before the closing tag. It waits for the load event, measures rows,
    // cells and font sizes, and appends the result as text to the body, where the dump can pick it
    // up.
    const auto end = page.rfind("</body>");
    ASSERT_NE(end, std::string::npos);
    page.insert(end, kMeasure);
    TempDir folder;
    const auto html = folder.Path() / "board.html";
    std::ofstream(html) << page;

    // The layout of the page in a window of this size, as the measuring script saw it.
    const auto measure = [&](int windowWidth, int windowHeight) {
        const std::string size = std::to_string(windowWidth) + "x" + std::to_string(windowHeight);
        // Each window size gets a browser profile of its own, inside the temporary directory.
        const auto profile = folder.Path() / ("profile-" + size);
        // timeout ends a browser that hangs after 60 seconds, which then shows as a non-zero
        // status. With --dump-dom the browser prints the document after scripts have run,
        // including the element the measuring script added.
        std::vector<std::string> command = {"timeout",
                                            "60",
                                            chromium,
                                            "--headless",
                                            "--disable-gpu",
                                            "--no-first-run",
                                            "--disable-background-networking",
                                            "--disable-component-update",
                                            "--disable-sync",
                                            "--hide-scrollbars",
                                            "--user-data-dir=" + profile.string(),
                                            "--window-size=" + std::to_string(windowWidth) + "," +
                                                std::to_string(windowHeight),
                                            "--dump-dom"};
        // Chromium refuses to start as root with its sandbox on, as happens when tests run as root
        // in a container.
        if (geteuid() == 0) command.push_back("--no-sandbox");
        command.push_back("file://" + html.string());
        const auto out = folder.Path() / ("dom-" + size + ".txt");
        const int status = RunProgram(command, out.string());
        std::ifstream file(out);
        const std::string dom((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The script's own text holds the markers too, but never with the measures between them.
        const auto from = dom.find("LAYOUT{");
        const auto to = dom.find("}END", from);
        EXPECT_EQ(status, 0) << dom.substr(0, 2000);
        // The lambda returns a value, so ASSERT can't be used. It records the failure and returns
        // a size of zero, which the ASSERT after the first call turns into an early end.
        if (from == std::string::npos || to == std::string::npos) {
            ADD_FAILURE() << "no layout from chromium: " << dom.substr(0, 2000);
            return nlohmann::json::object({{"width", 0}, {"height", 0}});
        }
        // Cuts out the JSON between the markers, both braces included. With from at 100 and the
        // last brace at 150 it takes 45 characters starting at 106. The data is only numbers and
        // plain member names, so writing it out as HTML hasn't changed it.
        return nlohmann::json::parse(dom.substr(from + 6, to + 1 - from - 6));
    };
    // Headless windows keep some room for a frame: learn how much, so the page gets the whole screen.
    const auto first = measure(1280, 720);
    ASSERT_GT(first.at("width").get<int>(), 0);
    // The window size asked for minus the size the page got. If a 720 pixel window left the page
    // 640, the frame would be 80, and a 1080 pixel screen would need a window of 1160.
    const int frameWidth = 1280 - first.at("width").get<int>();
    const int frameHeight = 720 - first.at("height").get<int>();

    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1280, 720}, {1920, 1080}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const auto layout = measure(width + frameWidth, height + frameHeight);
        // Confirms that the frame measured once also holds for this size; otherwise the checks
        // below would judge the wrong screen.
        EXPECT_EQ(layout.at("width"), width) << layout;
        EXPECT_EQ(layout.at("height"), height) << layout;
        // Also guards the font checks: their minimum starts at 1e9, so a page without rows would
        // pass them.
        EXPECT_EQ(layout.at("lists"), (std::vector<int>{10, 10, 10})) << layout;
        // Counts rows that reach beyond the window and cells that reach beyond their row, with
        // half a pixel allowed for rounding.
        EXPECT_EQ(layout.at("outside"), 0) << layout;
        EXPECT_LE(layout.at("scrollWidth").get<int>(), width) << layout;
        EXPECT_LE(layout.at("scrollHeight").get<int>(), height) << layout;
        // Read from the back of a classroom: places, names and scores in type of 20 px and 2.5% of
        // the screen height at least; the companion's line under the name no less than 12 px.
        EXPECT_GE(layout.at("smallest").get<double>(), std::max(20.0, 0.025 * height)) << layout;
        EXPECT_GE(layout.at("smallestCompanion").get<double>(), 12.0) << layout;
    }
}

} // namespace
} // namespace tq::test
