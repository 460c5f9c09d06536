/*
 * Converts times to and from the calendar view the stores need: formatting, checking the format,
 * and finding where a local day or week begins.
 */
#include "utc_time.h"

#include <cstdio>
#include <regex>

namespace tq {
namespace {

using namespace std::chrono;

} // namespace

std::string UtcText(SystemTime when) {
    // floor rounds towards the past, so times before 1970 still give a time of day that is not
    // negative.
    const auto millis = floor<milliseconds>(when);
    const auto day = floor<days>(millis);
    const year_month_day date(day);
    const hh_mm_ss time(millis - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

bool IsUtcText(std::string_view text) {
    static const std::regex form(
        R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d:[0-5]\d(\.\d{3})?Z)");
    return std::regex_match(text.begin(), text.end(), form);
}

SystemTime StartOfDay(SystemTime now, int utcOffsetMinutes) {
    const minutes offset(utcOffsetMinutes);
    // Shift to local time, cut to midnight, shift back: with offset 420, 18:00 UTC is 01:00 the
    // next local day, so the result is 17:00 UTC.
    return floor<days>(now + offset) - offset;
}

SystemTime StartOfWeek(SystemTime now, int utcOffsetMinutes) {
    const minutes offset(utcOffsetMinutes);
    const sys_days localDay = floor<days>(now + offset);
    // ISO numbers run from Monday 1 to Sunday 7, so Wednesday gives 2 and Sunday 6.
    const unsigned sinceMonday = (weekday(localDay).iso_encoding() + 6) % 7;
    return localDay - days(sinceMonday) - offset;
}

} // namespace tq
