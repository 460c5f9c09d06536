#pragma once

#include "support/child.h"

namespace tq {

// From the start of stage 5: closes the guide's words and drags every picture onto the
// shadow of the same shape, page after page (badly: matches two pictures and then only
// watches the clock run out), closes the guide's words at the end and taps the result
// panel's next button. False on a dead end.
bool PlayGame5(Child& c, bool well);

} // namespace tq
