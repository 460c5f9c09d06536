#pragma once

#include "support/child.h"

namespace tq {

// From the start of the Game6 scene: closes the guide's words, then on every board looks
// at the cards while they are shown and, once they are turned back, turns the pairs it
// remembers - badly, after six wrong tries on the first board. Closes the guide's words
// at the end, waits for the result panel and taps the next button. False, with a gtest
// failure, on a dead end.
bool PlayGame6(Child& c, bool well);

} // namespace tq
