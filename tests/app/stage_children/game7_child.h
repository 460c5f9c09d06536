#pragma once

#include "support/child.h"

namespace tq {

// From the start of stage 7: closes the guide's words and scrubs every worm that shows
// until the clock runs out (badly: scrubs only now and then), closes the guide's words
// at the end and taps the result panel's next button. False on a dead end.
bool PlayGame7(Child& c, bool well);

} // namespace tq
