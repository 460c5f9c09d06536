#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "score_record.h"

namespace tq {

// The three lists the public board shows, best first.
struct Board {
    std::vector<ScoreRecord> today;
    std::vector<ScoreRecord> week;
    std::vector<ScoreRecord> allTime;
};

std::string HtmlEscape(std::string_view text);

// The board for a classroom projector: large Thai type, today, this week and all time. It is
// complete without script; with script it refreshes its lists in place, without it the page
// reloads itself. Every stored value is escaped.
std::string RenderBoardPage(const Board& board, int refreshSeconds);

// The lists as /board.json: {"today":[…],"week":[…],"all":[…]}, without the players' ages.
std::string BoardJson(const Board& board);

// /board.js, which the page loads to refresh itself.
std::string_view BoardScript();

} // namespace tq
