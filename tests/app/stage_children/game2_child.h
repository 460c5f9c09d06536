#pragma once

#include "support/child.h"

namespace tq {

// From the start of stage 2: closes the guide's words, sorts every food onto its tooth
// (badly: first drops a sweet on the healthy tooth eleven times), closes the guide's
// words at the end and taps the result panel's next button. False on a dead end.
bool PlayGame2(Child& c, bool well);

} // namespace tq
