#pragma once

#include "support/child.h"

namespace tq {

// Stage 1 from its scene's start: feeds the foods (all good ones when `well`, sweets
// otherwise), closes the guide's words, waits for the result panel and taps on to the map.
bool PlayGame1(Child& c, bool well);

} // namespace tq
