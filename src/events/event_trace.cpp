/*
 * Puts shared chain state and time values into a single log line, reading the static tables of
 * EventSetting without changing them.
 */
#include "events/event_trace.h"

#include "platform/core/class_builder.h"

#include <cstdio>

#include "events/event_setting.h"
#include "platform/engine/runtime.h"

namespace tq {

void EventTrace::Describe(ClassBuilder<EventTrace>& c) {
    TQ_FIELD(c, label);
    TQ_FIELD(c, flags);
    TQ_FIELD(c, variables);
    TQ_OPERATION(c, Trace);
}

void EventTrace::Trace() {
    std::string line = label.empty() ? Object().name : label;
    auto inRange = [](int id) { return id >= 0 && id < EventSetting::kGlobalCount; };
    // Ids outside 0 to 998 would index past the tables, so they are left out of the line without a
    // notice.
    for (int id : flags)
        if (inRange(id))
            line += "; flag " + std::to_string(id) + " = " +
                    (EventSetting::globalBoolean[static_cast<size_t>(id)] ? "true" : "false");
    for (int id : variables)
        if (inRange(id))
            line += "; variable " + std::to_string(id) + " = " +
                    std::to_string(EventSetting::globalInt[static_cast<size_t>(id)]);
    // snprintf stops at 95 characters plus the terminator, so a very large clock value cannot
    // overrun the buffer.
    char tail[96];
    std::snprintf(tail, sizeof tail, "; time scale %.2f; clock %.2f s", static_cast<double>(Time().timeScale),
                  Time().time);
    LogLine(line + tail);
}

} // namespace tq
