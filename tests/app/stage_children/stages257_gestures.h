#pragma once
// What stages 2, 5 and 7 need of a child beyond child.h: closing the guide's words, and
// the held scrubbing stroke of the brushing stage.

#include <string>

#include "support/child.h"

namespace tq {

// Taps the guide's words away (the first tap shows the whole text, the next closes it);
// false when they are still there after a few taps.
bool CloseGuide(Child& c);

// Waits for the result panel's next button and taps it; false on a dead end.
bool LeaveByNextButton(Child& c);

// Holds the button beside the area, scrubs across it `strokes` times and lets go.
void Scrub(Child& c, const std::string& area, int strokes);

} // namespace tq
