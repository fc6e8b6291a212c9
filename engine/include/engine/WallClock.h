#pragma once
// The wall clock: the current instant in UTC, in ticks of 100 nanoseconds (the finest step the
// saved instants keep). Game code reads it through World::wallClock() and never the system
// clock itself, so a test can set the date and move it on.

#include <chrono>
#include <cstdint>
#include <ratio>

namespace engine {

using UtcTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using UtcTime = std::chrono::time_point<std::chrono::system_clock, UtcTicks>;

class WallClock {
public:
    virtual ~WallClock() = default;
    // The current instant in UTC.
    virtual UtcTime now() const = 0;
};

// The operating system's clock.
class SystemWallClock : public WallClock {
public:
    UtcTime now() const override {
        return std::chrono::time_point_cast<UtcTicks>(std::chrono::system_clock::now());
    }
};

// A clock that stands still until it is set or moved on (tests, replays).
class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(UtcTime start = UtcTime{}) : now_(start) {}
    UtcTime now() const override { return now_; }
    void set(UtcTime instant) { now_ = instant; }
    // Moves the clock on (or back, for a negative span).
    template <class Rep, class Period>
    void advance(std::chrono::duration<Rep, Period> span) {
        now_ += std::chrono::duration_cast<UtcTicks>(span);
    }

private:
    UtcTime now_;
};

}  // namespace engine
