#pragma once

#include "support/child.h"

namespace tq {

// From the start of the cleaning scene: closes the guide's words, wipes every stain with
// the tool its badge shows (badly: first with the other tool, which does nothing), then
// holds the fluoride over every tooth, closes the guide's words at the end, waits for the
// result panel and taps its next button. False, with a test failure saying where, on a
// dead end. Plays alike on touch and mouse builds.
bool PlayGame8(Child& c, bool well);

} // namespace tq
