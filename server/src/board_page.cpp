/*
 * Builds the public score board in two forms, a complete HTML page and a JSON document, and holds
 * the style and script that go with the page. The page is rendered with its lists already filled
 * in; the script then fetches /board.json after each interval and swaps every section's table or
 * empty notice for a fresh one. The two paths draw the same thing separately, so a change to
 * columns, headings, class names or section ids has to be made in the HTML code, the script and,
 * where it selects them, the style.
 */
#include "board_page.h"

#include <nlohmann/json.hpp>

namespace tq {
namespace {

// Sized by the screen, never scrolled: three lists of ten side by side fit any landscape
// projector from 1024x768 up, in type as large as that allows. Each row is two lines: the name
// large, the companion small under it; a name too long for its line ends in an ellipsis rather
// than wrapping, so rows never grow.
constexpr std::string_view kStyle =
    "html{font-size:min(3.4vh,2vw)}"
    "body{margin:0;padding:.4rem .8rem;font-family:\"Noto Sans Thai\",\"Noto Sans\",Loma,sans-serif;"
    "background:#fff8e7;color:#1d1d1d;line-height:1.3}"
    "h1{font-size:1.4rem;line-height:1.2;margin:0 0 .3rem;text-align:center;color:#0b5394}"
    "main{display:grid;grid-template-columns:repeat(3,minmax(0,1fr));gap:.6rem}"
    "section{min-width:0;background:#fff;border-radius:.6rem;padding:.2rem .5rem .4rem;"
    "box-shadow:0 .1rem .4rem rgba(0,0,0,.15)}"
    "h2{font-size:1.2rem;line-height:1.2;margin:0 0 .1rem;text-align:center}"
    "table{width:100%;border-collapse:collapse}"
    "tr{display:grid;grid-template-columns:1.6rem minmax(0,1fr) minmax(0,auto) 2.8rem;column-gap:.3em;"
    "grid-template-areas:\"rank name name score\" \"rank buddy kind score\";border-bottom:1px solid #eee}"
    "thead tr{border-bottom:2px solid #ccc}"
    "th,td{display:block;padding:0;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;text-align:left}"
    "th{font-size:.5rem;color:#555;font-weight:normal}"
    "td{padding:.05em 0}"
    ":is(th,td):nth-child(1){grid-area:rank;align-self:center}"
    ":is(th,td):nth-child(2){grid-area:name}"
    ":is(th,td):nth-child(3){grid-area:buddy}"
    ":is(th,td):nth-child(4){grid-area:kind}"
    ":is(th,td):nth-child(5){grid-area:score;align-self:center}"
    "td:nth-child(3),td:nth-child(4){font-size:.62em;line-height:1.2;color:#555;padding:0}"
    ":is(th,td).n,th:nth-child(5){text-align:right;font-variant-numeric:tabular-nums}"
    "tbody tr:first-child td:not(:nth-child(3),:nth-child(4)){font-weight:bold;color:#b45f06}"
    ".empty{font-size:1rem;text-align:center;color:#666}"
    // Upright screens (a tablet, a phone) get one list under another, and scroll.
    "@media (max-aspect-ratio:1/1){html{font-size:4vw}main{grid-template-columns:1fr}}";

// Mirrors the list markup below; on any failure it keeps the last board and tries again.
constexpr std::string_view kScript = R"((function () {
  "use strict";
  var main = document.querySelector("main");
  var seconds = Number(main && main.getAttribute("data-refresh")) || 30;
  if (!window.fetch) {
    setTimeout(function () { location.reload(); }, seconds * 1000);
    return;
  }
  var heads = ["อันดับ", "ชื่อ", "ชื่อผู้ร่วมเล่น", "ประเภทผู้ร่วมเล่น", "คะแนน"];
  function cell(row, tag, text, numeric) {
    var c = document.createElement(tag);
    c.textContent = text;
    if (numeric) c.className = "n";
    row.appendChild(c);
  }
  function list(records) {
    if (!records.length) {
      var empty = document.createElement("p");
      empty.className = "empty";
      empty.textContent = "ยังไม่มีคะแนน";
      return empty;
    }
    var table = document.createElement("table");
    var head = table.createTHead().insertRow();
    heads.forEach(function (text) { cell(head, "th", text); });
    var body = table.createTBody();
    records.forEach(function (r, i) {
      var row = body.insertRow();
      cell(row, "td", String(i + 1), true);
      cell(row, "td", r.name);
      cell(row, "td", r.buddy_name);
      cell(row, "td", r.buddy_type);
      cell(row, "td", r.score, true);
    });
    return table;
  }
  function show(board) {
    ["today", "week", "all"].forEach(function (id) {
      var section = document.getElementById(id);
      var old = section.querySelector("table, .empty");
      var fresh = list(board[id] || []);
      if (old) section.replaceChild(fresh, old); else section.appendChild(fresh);
    });
  }
  function refresh() {
    fetch("/board.json", {cache: "no-store"})
      .then(function (reply) { if (!reply.ok) throw new Error(String(reply.status)); return reply.json(); })
      .then(show)
      .catch(function () {})
      .then(function () { setTimeout(refresh, seconds * 1000); });
  }
  setTimeout(refresh, seconds * 1000);
})();
)";

// Returns one element, a table or a paragraph of class "empty". The script looks for exactly these
// two when it replaces a list, so another kind of element would be left standing beside the new
// one. The style places cells by their position in the row, so the column order matters as well.
std::string RenderList(const std::vector<ScoreRecord>& records) {
    if (records.empty()) return "<p class=\"empty\">ยังไม่มีคะแนน</p>\n";
    std::string html = "<table>\n<thead><tr><th>อันดับ</th><th>ชื่อ</th><th>ชื่อผู้ร่วมเล่น</th>"
                       "<th>ประเภทผู้ร่วมเล่น</th><th>คะแนน</th></tr></thead>\n<tbody>\n";
    // The rank is the place in the list, which must therefore arrive sorted. Ties are not shared:
    // two records with 90 points get 1 and 2.
    int rank = 1;
    for (const auto& record : records) {
        // The three text fields are escaped because they go straight into markup; the numbers
        // consist of digits and perhaps a sign, so they need none.
        html += "<tr><td class=\"n\">" + std::to_string(rank++) + "</td><td>" + HtmlEscape(record.name) + "</td><td>" +
                HtmlEscape(record.buddyName) + "</td><td>" + HtmlEscape(record.buddyType) + "</td><td class=\"n\">" +
                std::to_string(record.score) + "</td></tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

// The script reads these same key names, so renaming one here would leave its column wrong after
// the first refresh. The ordered type keeps the keys as they are inserted.
nlohmann::ordered_json ListJson(const std::vector<ScoreRecord>& records) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& record : records) {
        // The score travels as text, so the script shows its digits as they are; a JavaScript
        // number would be exact only up to 2^53.
        list.push_back({{"name", record.name},
                        {"buddy_name", record.buddyName},
                        {"buddy_type", record.buddyType},
                        {"score", std::to_string(record.score)}});
    }
    return list;
}

} // namespace

// Replaces the five characters that can end a text or a quoted attribute value. Each input
// character is looked at once, so the ampersand of an inserted entity is not escaped again: <b>
// becomes &lt;b&gt;. The bytes of a multi-byte UTF-8 character are all 0x80 or above, so none of
// them matches a case and Thai text passes unchanged.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string RenderBoardPage(const Board& board, int refreshSeconds) {
    // The interval is used twice: in the noscript tag, which reloads the whole page, and in
    // data-refresh, which the script reads. The script falls back to 30 seconds when that
    // attribute is zero or not a number.
    const std::string refresh = std::to_string(refreshSeconds);
    std::string page = "<!DOCTYPE html>\n<html lang=\"th\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<noscript><meta http-equiv=\"refresh\" content=\"" +
                       refresh +
                       "\"></noscript>\n"
                       "<title>สิบอันดับคะแนนสูงสุด</title>\n<style>" +
                       std::string(kStyle) +
                       "</style>\n</head>\n<body>\n"
                       "<h1>สิบอันดับคะแนนสูงสุด</h1>\n<main data-refresh=\"" +
                       refresh + "\">\n";
    // The section ids are also the keys of the JSON, and the script uses one name for both; the
    // all-time list is therefore "all" in both places.
    page += "<section id=\"today\">\n<h2>วันนี้</h2>\n" + RenderList(board.today) + "</section>\n";
    page += "<section id=\"week\">\n<h2>สัปดาห์นี้</h2>\n" + RenderList(board.week) + "</section>\n";
    page += "<section id=\"all\">\n<h2>ตลอดกาล</h2>\n" + RenderList(board.allTime) + "</section>\n";
    // The script tag stands after main because the script looks that element up as soon as it
    // runs.
    page += "</main>\n<script src=\"/board.js\"></script>\n</body>\n</html>\n";
    return page;
}

std::string BoardJson(const Board& board) {
    nlohmann::ordered_json json;
    json["today"] = ListJson(board.today);
    json["week"] = ListJson(board.week);
    json["all"] = ListJson(board.allTime);
    // Writes compact JSON with Thai left as UTF-8. Invalid UTF-8 is replaced by U+FFFD; the
    // library's default is to throw, and one bad name would then cost the whole board.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The view points at a string literal, so it stays valid for the life of the program.
std::string_view BoardScript() { return kScript; }

} // namespace tq
