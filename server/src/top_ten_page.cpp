/*
 * Builds the whole score page as one string: a fixed head, then either a notice that there are no
 * scores or a table with one row per record. The text fields pass through HtmlEscape on their way
 * in, while numbers are appended directly.
 */
#include "top_ten_page.h"

namespace tq {

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      // Each input character is looked at once and the output never again, so the ampersand of an
      // added "&lt;" is not escaped a second time.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RenderTopTenPage(const std::vector<ScoreRecord>& topTen) {
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"th\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>สิบอันดับคะแนนสูงสุด</title>\n"
      "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
      "th,td{border:1px solid #999;padding:.3em .8em}td.n{text-align:right}</style>\n"
      "</head>\n<body>\n<h1>สิบอันดับคะแนนสูงสุด</h1>\n";
  if (topTen.empty()) {
    page += "<p>ยังไม่มีคะแนน</p>\n";
  } else {
    page +=
        "<table>\n<thead><tr><th>อันดับ</th><th>ชื่อ</th><th>ชื่อผู้ร่วมเล่น</th>"
        "<th>ประเภทผู้ร่วมเล่น</th><th>คะแนน</th></tr></thead>\n<tbody>\n";
    // Rank is just the position in the list, so the caller must pass records already sorted; equal
    // scores still get different ranks.
    int rank = 1;
    for (const auto& record : topTen) {
      page += "<tr><td class=\"n\">" + std::to_string(rank++) + "</td><td>" + HtmlEscape(record.name) +
              "</td><td>" + HtmlEscape(record.buddyName) + "</td><td>" + HtmlEscape(record.buddyType) +
              "</td><td class=\"n\">" + std::to_string(record.score) + "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace tq
