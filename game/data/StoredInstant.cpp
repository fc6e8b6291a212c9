/*
 * Converts instants to fixed-width saved text and back, one tick being one unit of the seventh
 * fractional digit. format splits an instant into a date and a time of day; parse reads the same
 * columns by position and accepts a text only when each field, separator and the length fit.
 * never() supplies the one value that format writes without its Z.
 */
#include "game/data/StoredInstant.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace vantor::storedInstant {

namespace {

using namespace std::chrono;
using engine::UtcTicks;
using engine::UtcTime;

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr int kFirstYear = 1, kLastYear = 9999;

// Reads exactly `digits` decimal digits at `at`; nullopt when any is missing.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t digits) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool charAt(std::string_view text, std::size_t at, char expected) {
    return at < text.size() && text[at] == expected;
}

}  // namespace

UtcTime never() {
    return UtcTime{sys_days{year{kFirstYear} / January / 1}.time_since_epoch()};
}

std::string format(UtcTime instant) {
    // floor rather than a cast toward zero keeps the time of day non-negative before 1970 too:
    // 18:00 on 31 December 1969 is -6 hours from the epoch, floors to day -1 and leaves 18 hours.
    sys_days day = floor<days>(instant);
    year_month_day date{day};
    auto sinceMidnight = instant - day;
    auto h = duration_cast<hours>(sinceMidnight);
    auto m = duration_cast<minutes>(sinceMidnight - h);
    auto s = duration_cast<seconds>(sinceMidnight - h - m);
    auto ticks = (sinceMidnight - h - m - s).count();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld%s",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(h.count()),
                  static_cast<int>(m.count()), static_cast<int>(s.count()),
                  static_cast<long long>(ticks), instant == never() ? "" : "Z");
    return text;
}

std::optional<UtcTime> parse(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS.fffffff, then Z or nothing.
    auto y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    auto h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    auto f = digitsAt(text, 20, 7);
    bool punctuated = charAt(text, 4, '-') && charAt(text, 7, '-') && charAt(text, 10, 'T') &&
                      charAt(text, 13, ':') && charAt(text, 16, ':') && charAt(text, 19, '.');
    bool ends = text.size() == 27 || (text.size() == 28 && text[27] == 'Z');
    // digitsAt and charAt check bounds themselves, so a short text gets this far with fields
    // missing and is refused here, before a field is dereferenced.
    if (!y || !mo || !d || !h || !mi || !s || !f || !punctuated || !ends) return std::nullopt;
    // Four digits cannot pass 9999, so the only year refused is 0000; a leap second written as 60
    // is refused too.
    if (*y < kFirstYear || *y > kLastYear || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
                        day{static_cast<unsigned>(*d)}};
    // Refuses month 13 or 30 February, which the digit checks let through.
    if (!date.ok()) return std::nullopt;
    UtcTime midnight{sys_days{date}.time_since_epoch()};
    return midnight + hours{*h} + minutes{*mi} + seconds{*s} + UtcTicks{*f};
}

double daysBetween(UtcTime from, UtcTime to) {
    // 864,000,000,000 ticks a day: 36 hours are 1,296,000,000,000 ticks and give 1.5.
    constexpr double ticksPerDay = 86400.0 * kTicksPerSecond;
    return static_cast<double>((to - from).count()) / ticksPerDay;
}

}  // namespace vantor::storedInstant
