#include <gtest/gtest.h>

#include "utc_time.h"

namespace tq::test {
namespace {

using namespace std::chrono;

SystemTime At(int y, unsigned m, unsigned d, int hour, int minute) {
    return sys_days(year(y) / m / d) + hours(hour) + minutes(minute);
}

// The board's today and this week begin at local midnight; Bangkok is UTC+7 all year.
TEST(UtcTimeTest, DayAndWeekBeginAtLocalMidnight) {
    struct Case {
        SystemTime now;
        int offset;
        const char* day;
        const char* week;
    };
    const Case cases[] = {
        // Wednesday 2024-05-01 10:00 UTC is 17:00 in Bangkok.
        {At(2024, 5, 1, 10, 0), 420, "2024-04-30T17:00:00.000Z", "2024-04-28T17:00:00.000Z"},
        // 18:30 UTC on Sunday is already Monday 01:30 in Bangkok: a new day and a new week.
        {At(2024, 5, 5, 18, 30), 420, "2024-05-05T17:00:00.000Z", "2024-05-05T17:00:00.000Z"},
        // 16:59 UTC on Sunday is still Sunday in Bangkok.
        {At(2024, 5, 5, 16, 59), 420, "2024-05-04T17:00:00.000Z", "2024-04-28T17:00:00.000Z"},
        {At(2024, 5, 1, 2, 0), 0, "2024-05-01T00:00:00.000Z", "2024-04-29T00:00:00.000Z"},
        {At(2024, 5, 1, 2, 0), -210, "2024-04-30T03:30:00.000Z", "2024-04-29T03:30:00.000Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UtcText(c.now) + " at " + std::to_string(c.offset));
        EXPECT_EQ(UtcText(StartOfDay(c.now, c.offset)), c.day);
        EXPECT_EQ(UtcText(StartOfWeek(c.now, c.offset)), c.week);
    }
}

TEST(UtcTimeTest, OnlyTheStoredFormIsATime) {
    EXPECT_TRUE(IsUtcText("2024-05-01T09:30:00.123Z"));
    EXPECT_TRUE(IsUtcText("2024-05-01T09:30:00Z"));
    for (const char* bad : {"2024-05-01 09:30:00Z", "2024-13-01T09:30:00Z", "2024-05-01T09:30:00+07:00",
                            "2024-05-01T09:30:00.12Z", "'; DROP TABLE scores; --", ""}) {
        EXPECT_FALSE(IsUtcText(bad)) << bad;
    }
}

} // namespace
} // namespace tq::test
