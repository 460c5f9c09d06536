#pragma once

#include <string>
#include <string_view>

namespace tq {

// A developer aid: start any scene with a given profile and stage scores, as if the
// child had played up to there. Returns an empty string, or what was wrong.
std::string ApplyDevProfile(std::string_view spec);
std::string ApplyDevScores(std::string_view list);

} // namespace tq
