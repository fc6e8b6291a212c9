#pragma once
// Instants as the saved data keeps them: ISO 8601 text in UTC with seven fractional-second
// digits and the letter Z ("2026-12-24T08:54:05.1234567Z"); the smallest date-time, written
// without the letter ("0001-01-01T00:00:00.0000000"), stands for never. The one formatter and
// parser of these texts; day arithmetic is in whole 24-hour periods of UTC.

#include <optional>
#include <string>
#include <string_view>

#include "engine/WallClock.h"

namespace vantor::storedInstant {

// Midnight at the start of 1 January of year 1: "never".
engine::UtcTime never();

// The saved text of an instant between years 1 and 9999; never() is written without the Z.
std::string format(engine::UtcTime instant);

// The instant a saved text stands for, or nullopt for any text not in the saved form (a date
// that does not exist, a field out of range, a missing digit, anything after the end).
std::optional<engine::UtcTime> parse(std::string_view text);

// The time from `from` to `to` in days of 24 hours, with fractions; negative when `to` is
// earlier (a clock set back).
double daysBetween(engine::UtcTime from, engine::UtcTime to);

}  // namespace vantor::storedInstant
