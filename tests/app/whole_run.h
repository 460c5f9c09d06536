#pragma once

#include <array>
#include <string>

#include "support/child.h"

namespace tq {

// One run: each stage's score in the shared table and the stars its panel lit when the child
// tapped on, and the ending's total.
struct RunSeen {
    std::array<std::string, 8> scenes;
    std::array<int, 8> scores{};
    std::array<int, 8> stars{};
    std::string total;
};

// From the title to the ending: a press on the title, the profile filled in (a girl
// named `name`, seven, with her grandmother), then stone after stone on the map, each
// stage played well or badly by its scripted child. Stops at the ending with the total
// shown; false (with a test failure saying where) on a dead end.
bool PlayWholeRun(Child& c, bool well, const std::string& name, RunSeen& seen);

} // namespace tq
