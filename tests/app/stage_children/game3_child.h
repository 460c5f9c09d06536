#pragma once

#include "support/child.h"

namespace tq {

// From the start of the quiz scene: closes the guide's words, answers five pictures
// right (well), or two right and then wrong ones until the clock runs out (badly),
// closes the guide's words at the end, waits for the result panel and taps its next
// button. False, with a test failure saying where, on a dead end.
bool PlayGame3(Child& c, bool well);

} // namespace tq
