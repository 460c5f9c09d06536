#pragma once

#include <string>
#include <string_view>

#include "platform/input/scripted_input.h"

namespace tq {

// A developer aid: a child's presses played into a run, for screenshots of screens
// that only show after input. Events are separated by ';', each starting with its time
// in seconds from the start; points are window pixels from the top left:
//   "1 tap 640 600; 2.5 drag 100 600 640 300; 4 type มานี; 4.5 key return"
// A drag takes half a second unless a sixth number gives its length. Returns an empty
// string, or what was wrong.
std::string ParseDevInput(std::string_view script, int windowHeight, ScriptedInput& out);

} // namespace tq
