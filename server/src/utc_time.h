#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tq {

using SystemTime = std::chrono::system_clock::time_point;

// "2024-05-01T09:30:00.123Z": the form both stores keep times in; it sorts as text.
std::string UtcText(SystemTime when);

// Exactly that form, with or without the milliseconds.
bool IsUtcText(std::string_view text);

// Local midnight today, and on Monday of this week, at a fixed offset from UTC in minutes.
SystemTime StartOfDay(SystemTime now, int utcOffsetMinutes);
SystemTime StartOfWeek(SystemTime now, int utcOffsetMinutes);

} // namespace tq
