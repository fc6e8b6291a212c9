// Saved instants: the one text form, read back exactly, and anything else refused.

#include <gtest/gtest.h>

#include <chrono>

#include "game/data/StoredInstant.h"

namespace {

namespace instant = vantor::storedInstant;
using namespace std::chrono;

// Ticks are ten-millionths of a second, matching the seven decimals of the saved form: 1234567
// ticks are .1234567.
engine::UtcTime at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0,
                   std::int64_t ticks = 0) {
    engine::UtcTime midnight{sys_days{year{y} / month{m} / day{d}}.time_since_epoch()};
    return midnight + hours{hh} + minutes{mm} + seconds{ss} + engine::UtcTicks{ticks};
}

TEST(StoredInstant, WritesTheSavedFormAndReadsItBackExactly) {
    struct Case {
        engine::UtcTime instant;
        const char* text;
    };
    // Covers a leap day, the Unix epoch and both ends of the four-digit years. never() is written
    // without the Z, while the instant one tick later already takes the ordinary form.
    const Case cases[] = {
        {at(2026, 12, 24, 8, 54, 5, 1234567), "2026-12-24T08:54:05.1234567Z"},
        {at(2024, 2, 29, 23, 59, 59, 9999999), "2024-02-29T23:59:59.9999999Z"},
        {at(1970, 1, 1), "1970-01-01T00:00:00.0000000Z"},
        {at(1, 1, 1, 0, 0, 0, 1), "0001-01-01T00:00:00.0000001Z"},
        {at(9999, 12, 31, 23, 59, 59, 9999999), "9999-12-31T23:59:59.9999999Z"},
        {instant::never(), "0001-01-01T00:00:00.0000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(instant::format(c.instant), c.text);
        EXPECT_EQ(instant::parse(c.text), c.instant);
    }
    // "Never" written with the letter is the same instant.
    EXPECT_EQ(instant::parse("0001-01-01T00:00:00.0000000Z"), instant::never());
}

TEST(StoredInstant, RefusesEveryOtherText) {
    // Near misses of the saved form: six or eight decimals, an offset for the Z, a space for the
    // T, and days such as 29 February 2025 that do not exist. "+026" is there because many number
    // parsers would accept the sign.
    for (const char* text : {"", "soon", "2026-12-24", "2026-12-24T08:54:05Z",
                             "2026-12-24T08:54:05.123456Z", "2026-12-24T08:54:05.12345678Z",
                             "2026-12-24T08:54:05.1234567+01:00", "2026-12-24 08:54:05.1234567Z",
                             "2026-13-01T00:00:00.0000000Z", "2025-02-29T00:00:00.0000000Z",
                             "2026-04-31T00:00:00.0000000Z", "2026-12-24T24:00:00.0000000Z",
                             "2026-12-24T08:60:00.0000000Z", "2026-12-24T08:54:60.0000000Z",
                             "0000-12-24T08:54:05.1234567Z", "2026-12-24T08:54:05.1234567ZZ",
                             "+026-12-24T08:54:05.1234567Z", "2026-1-24T08:54:05.1234567Z"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(instant::parse(text).has_value());
    }
}

TEST(StoredInstant, DaysAreWholeTwentyFourHourPeriodsInUtc) {
    // The 30 hours cross the night in which European clocks go forward, yet count as 30 / 24 =
    // 1.25 days.
    engine::UtcTime start = at(2026, 3, 28, 12);
    EXPECT_DOUBLE_EQ(instant::daysBetween(start, start + hours{30}), 1.25);
    EXPECT_DOUBLE_EQ(instant::daysBetween(start, start + hours{50}), 50.0 / 24);
    // An end before the start gives a negative count: -6 / 24 = -0.25.
    EXPECT_DOUBLE_EQ(instant::daysBetween(start, start - hours{6}), -0.25);
    // never() is midnight on 1 January of year 1 and takes part in the arithmetic like any other
    // instant.
    EXPECT_DOUBLE_EQ(instant::daysBetween(instant::never(), at(1, 1, 2)), 1.0);
}

}  // namespace
