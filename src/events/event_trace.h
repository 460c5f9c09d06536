#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"

namespace tq {

// A developer aid for scenes: on the message "Trace" it writes one log line with its
// label, the chosen global flags and variables, the time scale and the game clock.
class EventTrace final : public Behaviour {
    TQ_CLASS(EventTrace, Behaviour)
public:
    std::string label;
    std::vector<int> flags;
    std::vector<int> variables;

    void Trace();
};

} // namespace tq
