#include "shell/LocaleNames.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace plimsy {
namespace {

icu::Locale ToIcu(std::string_view code) { return icu::Locale(std::string(code).c_str()); }

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string Cased(icu::UnicodeString s, std::string_view locale, bool capitalized) {
    if (capitalized && s.length() > 0) {
        const int32_t first = s.moveIndex32(0, 1);
        icu::UnicodeString head(s, 0, first);
        head.toUpper(ToIcu(locale));
        s.replace(0, first, head);
    }
    return ToUtf8(s);
}

enum class Kind { Month, Weekday };

std::string Symbol(Kind kind, int index, std::string_view locale, bool shortForm, bool capitalized) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(ToIcu(locale), status);
    if (U_FAILURE(status)) return {};
    const auto width = shortForm ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE;
    int32_t count = 0;
    const icu::UnicodeString* names = kind == Kind::Month
                                          ? symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, width)
                                          : symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, width);
    // Months count from 0 (January); weekdays from 1 (Sunday), index 0 being empty.
    const int at = kind == Kind::Month ? index - 1 : index + 1;
    if (!names || at < 0 || at >= count) return {};
    return Cased(names[at], locale, capitalized);
}

}  // namespace

std::string LocaleNames::Upper(std::string_view text, std::string_view locale) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    s.toUpper(ToIcu(locale));
    return ToUtf8(s);
}

std::string LocaleNames::MonthName(int month, std::string_view locale, bool capitalized) {
    return Symbol(Kind::Month, month, locale, false, capitalized);
}

std::string LocaleNames::ShortMonthName(int month, std::string_view locale, bool capitalized) {
    return Symbol(Kind::Month, month, locale, true, capitalized);
}

std::string LocaleNames::WeekdayName(int dayOfWeek, std::string_view locale, bool capitalized) {
    return Symbol(Kind::Weekday, dayOfWeek, locale, false, capitalized);
}

std::string LocaleNames::ShortWeekdayName(int dayOfWeek, std::string_view locale, bool capitalized) {
    return Symbol(Kind::Weekday, dayOfWeek, locale, true, capitalized);
}

std::string LocaleNames::LongDate(const DateTime& date, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, ToIcu(locale)));
    if (!format) return date.ToIsoDate();
    icu::GregorianCalendar calendar(icu::TimeZone::getGMT()->clone(), ToIcu(locale), status);
    if (U_FAILURE(status)) return date.ToIsoDate();
    calendar.set(date.Year(), date.Month() - 1, date.Day());
    format->setTimeZone(*icu::TimeZone::getGMT());
    const UDate when = calendar.getTime(status);
    if (U_FAILURE(status)) return date.ToIsoDate();
    icu::UnicodeString out;
    format->format(when, out);
    return ToUtf8(out);
}

}  // namespace plimsy
