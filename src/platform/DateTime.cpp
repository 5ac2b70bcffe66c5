#include "DateTime.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace plimsy {
namespace {

// Days from 0001-01-01 for a proleptic Gregorian date (Howard Hinnant's days_from_civil,
// shifted from the 1970 epoch).
constexpr int64_t kDaysTo1970 = 719162;

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + kDaysTo1970;
}

struct Civil {
    int year;
    unsigned month, day;
};

Civil CivilFromDays(int64_t daysFromYear1) {
    int64_t z = daysFromYear1 - kDaysTo1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), m, d};
}

bool ReadInt(std::string_view text, size_t pos, size_t len, int& out) {
    if (pos + len > text.size()) return false;
    for (size_t i = pos; i < pos + len; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto res = std::from_chars(text.data() + pos, text.data() + pos + len, out);
    return res.ec == std::errc();
}

struct ClockOverride {
    std::mutex mutex;
    bool active = false;
    DateTime local;
    int64_t offsetSeconds = 0;
    ClockPace pace = ClockPace::Fixed;
    // Game time since local was set: added when read, so steps of a frame never round.
    double elapsedSeconds = 0;

    DateTime Local() const { return elapsedSeconds == 0 ? local : local.AddSeconds(elapsedSeconds); }
};

ClockOverride& Override() {
    static ClockOverride o;
    return o;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return FromTicks(days * kTicksPerDay +
                     (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond);
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    return FromTicks(kDaysTo1970 * kTicksPerDay + static_cast<int64_t>(std::llround(seconds * kTicksPerSecond)));
}

double DateTime::ToUnixSeconds() const {
    return static_cast<double>(ticks_ - kDaysTo1970 * kTicksPerDay) / kTicksPerSecond;
}

int DateTime::Year() const { return CivilFromDays(ticks_ / kTicksPerDay).year; }
int DateTime::Month() const { return static_cast<int>(CivilFromDays(ticks_ / kTicksPerDay).month); }
int DateTime::Day() const { return static_cast<int>(CivilFromDays(ticks_ / kTicksPerDay).day); }
int DateTime::Hour() const { return static_cast<int>((ticks_ % kTicksPerDay) / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>((ticks_ % (3600 * kTicksPerSecond)) / (60 * kTicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>((ticks_ % (60 * kTicksPerSecond)) / kTicksPerSecond); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }

DateTime DateTime::AddDays(double days) const {
    return FromTicks(ticks_ + static_cast<int64_t>(std::llround(days * kTicksPerDay)));
}
DateTime DateTime::AddSeconds(double seconds) const {
    return FromTicks(ticks_ + static_cast<int64_t>(std::llround(seconds * kTicksPerSecond)));
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
    return kDays[(month - 1) % 12];
}

std::string DateTime::ToIsoDate() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", Year(), Month(), Day());
    return buf;
}

std::string DateTime::ToIsoDateTime() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d.%07lld", ToIsoDate().c_str(), Hour(), Minute(), Second(),
                  static_cast<long long>(ticks_ % kTicksPerSecond));
    return buf;
}

std::optional<DateTime> DateTime::ParseIsoDate(std::string_view text) {
    int y, m, d;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!ReadInt(text, 0, 4, y) || !ReadInt(text, 5, 2, m) || !ReadInt(text, 8, 2, d)) return std::nullopt;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
    return FromParts(y, m, d);
}

std::optional<DateTime> DateTime::ParseIsoDateTime(std::string_view text) {
    if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
    auto date = ParseIsoDate(text.substr(0, std::min<size_t>(10, text.size())));
    if (!date) return std::nullopt;
    if (text.size() == 10) return date;
    int h, mi, s = 0;
    if (text.size() < 16 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':') return std::nullopt;
    if (!ReadInt(text, 11, 2, h) || !ReadInt(text, 14, 2, mi) || h > 23 || mi > 59) return std::nullopt;
    int64_t fraction = 0;
    if (text.size() > 16) {
        if (text[16] != ':' || !ReadInt(text, 17, 2, s) || s > 59) return std::nullopt;
        if (text.size() > 19) {
            if (text[19] != '.' || text.size() == 20 || text.size() > 27) return std::nullopt;
            int64_t scale = kTicksPerSecond;
            for (size_t i = 20; i < text.size(); ++i) {
                if (text[i] < '0' || text[i] > '9') return std::nullopt;
                scale /= 10;
                fraction += (text[i] - '0') * scale;
            }
        }
    }
    return FromTicks(date->Ticks() + (static_cast<int64_t>(h) * 3600 + mi * 60 + s) * kTicksPerSecond + fraction);
}

DateTime Clock::UtcNow() {
    {
        auto& o = Override();
        std::lock_guard lock(o.mutex);
        if (o.active) return o.Local().AddSeconds(-static_cast<double>(o.offsetSeconds));
    }
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::FromTicks(kDaysTo1970 * DateTime::kTicksPerDay + ns / 100);
}

DateTime Clock::Now() {
    {
        auto& o = Override();
        std::lock_guard lock(o.mutex);
        if (o.active) return o.Local();
    }
    const DateTime utc = UtcNow();
    const std::time_t t = static_cast<std::time_t>(utc.ToUnixSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    return utc.AddSeconds(static_cast<double>(local.tm_gmtoff));
}

void Clock::SetOverride(DateTime localNow, int64_t utcOffsetSeconds, ClockPace pace) {
    auto& o = Override();
    std::lock_guard lock(o.mutex);
    o.active = true;
    o.local = localNow;
    o.offsetSeconds = utcOffsetSeconds;
    o.pace = pace;
    o.elapsedSeconds = 0;
}

void Clock::AdvanceGameTime(double seconds) {
    auto& o = Override();
    std::lock_guard lock(o.mutex);
    if (o.active && o.pace == ClockPace::GameTime && seconds > 0) o.elapsedSeconds += seconds;
}

bool Clock::Overridden() {
    auto& o = Override();
    std::lock_guard lock(o.mutex);
    return o.active;
}

void Clock::ClearOverride() {
    auto& o = Override();
    std::lock_guard lock(o.mutex);
    o.active = false;
}

}  // namespace plimsy
