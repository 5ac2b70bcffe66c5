#include "Types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace plimsy {
namespace {

constexpr std::array<std::string_view, kLanguageCount> kLanguageNames = {"English",   "Swedish", "French",  "German",
                                                                         "Norwegian", "Spanish", "Italian", "Danish"};
constexpr std::array<std::string_view, kLanguageCount> kLocales = {"en", "sv", "fr", "de", "no", "es", "it", "da"};
constexpr std::array<std::string_view, 3> kDifficultyNames = {"Easy", "Medium", "Hard"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<int> ParseSmallInt(std::string_view text) {
    int value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string_view LanguageName(LanguageCode code) {
    const auto i = static_cast<size_t>(code);
    return i < kLanguageNames.size() ? kLanguageNames[i] : std::string_view("Unknown");
}

std::string_view LanguageLocale(LanguageCode code) {
    const auto i = static_cast<size_t>(code);
    return i < kLocales.size() ? kLocales[i] : std::string_view("en");
}

std::optional<LanguageCode> ParseLanguage(std::string_view text) {
    if (auto n = ParseSmallInt(text)) {
        if (*n >= 0 && *n < kLanguageCount) return static_cast<LanguageCode>(*n);
        return std::nullopt;
    }
    for (size_t i = 0; i < kLanguageNames.size(); ++i)
        if (EqualsIgnoreCase(text, kLanguageNames[i])) return static_cast<LanguageCode>(i);
    return std::nullopt;
}

std::string_view DifficultyName(Difficulty difficulty) {
    const auto i = static_cast<size_t>(difficulty);
    return i < kDifficultyNames.size() ? kDifficultyNames[i] : std::string_view("Unknown");
}

std::optional<Difficulty> ParseDifficulty(std::string_view text) {
    if (auto n = ParseSmallInt(text)) {
        if (*n >= 0 && *n < 3) return static_cast<Difficulty>(*n);
        return std::nullopt;
    }
    for (size_t i = 0; i < kDifficultyNames.size(); ++i)
        if (EqualsIgnoreCase(text, kDifficultyNames[i])) return static_cast<Difficulty>(i);
    return std::nullopt;
}

}  // namespace plimsy
