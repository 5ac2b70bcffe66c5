// Month and weekday names and long dates in a locale's own words, for the calendars and date
// lines ("januari", "Montag"). Locale codes are those of the localisation tables.
#pragma once

#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace plimsy {

class LocaleNames {
public:
    // month 1..12; an out-of-range month answers "".
    static std::string MonthName(int month, std::string_view locale, bool capitalized = true);
    static std::string ShortMonthName(int month, std::string_view locale, bool capitalized = true);
    // dayOfWeek 0 = Sunday .. 6 = Saturday.
    static std::string WeekdayName(int dayOfWeek, std::string_view locale, bool capitalized = true);
    static std::string ShortWeekdayName(int dayOfWeek, std::string_view locale, bool capitalized = true);
    // text in upper case by the locale's rules ("août" -> "AOÛT").
    static std::string Upper(std::string_view text, std::string_view locale);
    // The day as a long date ("14 March 2027", "14. März 2027").
    static std::string LongDate(const DateTime& date, std::string_view locale);
};

}  // namespace plimsy
