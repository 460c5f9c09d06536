#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "score_record.h"

namespace tq {

std::string HtmlEscape(std::string_view text);

// The public board for teachers and parents; every stored value is escaped.
std::string RenderTopTenPage(const std::vector<ScoreRecord>& topTen);

}  // namespace tq
