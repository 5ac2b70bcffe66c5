// A calendar date and time of day with 100-nanosecond ticks counted from 0001-01-01 00:00:00,
// the range and resolution the player record's date-times use. Its unset value is MinValue.
// Which zone a value is in (local or universal) is the caller's knowledge, as in the record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plimsy {

class DateTime {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    constexpr DateTime() = default;
    static constexpr DateTime FromTicks(int64_t ticks) {
        DateTime d;
        d.ticks_ = ticks;
        return d;
    }
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static constexpr DateTime MinValue() { return DateTime(); }
    // Seconds since 1970-01-01 (the same zone as the value).
    static DateTime FromUnixSeconds(double seconds);
    double ToUnixSeconds() const;

    constexpr int64_t Ticks() const { return ticks_; }
    bool IsMin() const { return ticks_ == 0; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // 0 = Sunday.
    int DayOfWeek() const;
    DateTime Date() const { return FromTicks(ticks_ - ticks_ % kTicksPerDay); }
    DateTime AddDays(double days) const;
    DateTime AddSeconds(double seconds) const;
    static int DaysInMonth(int year, int month);

    // "yyyy-MM-dd": the day keys of the player record on every device.
    std::string ToIsoDate() const;
    // "yyyy-MM-ddTHH:mm:ss.fffffff" (no zone suffix).
    std::string ToIsoDateTime() const;
    static std::optional<DateTime> ParseIsoDate(std::string_view text);
    // Accepts "yyyy-MM-dd", "yyyy-MM-ddTHH:mm[:ss[.fraction]]" with an optional trailing "Z".
    static std::optional<DateTime> ParseIsoDateTime(std::string_view text);

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    int64_t ticks_ = 0;
};

// How a set clock moves: not at all (a test's fixed instant), or with the game's time, which the
// runtime hands on once a frame (scripts and --clock: the day starts where they say, and then
// passes as the game plays, in virtual time under --headless --fast).
enum class ClockPace { Fixed, GameTime };

// The device clock, for dates and calendar days only: durations and timeouts run on the
// runtime's time (Runtime::GetTime), which a sped-up or paused session moves at its own pace.
// Tests and scripts set it; it is read from any thread.
class Clock {
public:
    static DateTime Now();     // local
    static DateTime UtcNow();  // universal
    // Sets both readings; utcOffsetSeconds is local minus universal.
    static void SetOverride(DateTime localNow, int64_t utcOffsetSeconds = 0, ClockPace pace = ClockPace::Fixed);
    // Moves a GameTime clock on by seconds of game time; a fixed or wall clock is left alone.
    static void AdvanceGameTime(double seconds);
    static bool Overridden();
    static void ClearOverride();
};

}  // namespace plimsy
