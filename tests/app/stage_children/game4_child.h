#pragma once

#include "support/child.h"

namespace tq {

// From the start of the Game4 scene: closes the guide's words, counts the teeth on show
// (either version) and taps the number - the right one when playing well; badly, two
// right and then wrong ones until the clock runs out. Then closes the guide's words at
// the end, waits for the result panel and taps the next button. False, with a gtest
// failure, on a dead end.
bool PlayGame4(Child& c, bool well);

} // namespace tq
