// The small value types and enumerations the whole program shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plimsy {

// A board position: x the column (0 at the left), y the row (0 at the bottom, growing upwards).
// Also a board size (x = width, y = height) and a size range (x = minimum, y = maximum).
struct GridPosition {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(const GridPosition&, const GridPosition&) = default;
};

enum class LanguageCode : int32_t {
    English = 0,
    Swedish = 1,
    French = 2,
    German = 3,
    Norwegian = 4,
    Spanish = 5,
    Italian = 6,
    Danish = 7,
};
inline constexpr int kLanguageCount = 8;

enum class Direction : int32_t {
    Up = 0,
    Up_Right = 1,
    Right = 2,
    Right_Down = 3,
    Down = 4,
    Down_Left = 5,
    Left = 6,
    Left_Up = 7,
    None = 8,
};

enum class Difficulty : int32_t { Easy = 0, Medium = 1, Hard = 2 };
enum class DailyLevelSize : int32_t { Small = 0, Medium = 1, Big = 2 };
enum class LevelSize : int32_t { Small = 0, Medium = 1, Big = 2 };
enum class GameModeType : int32_t { Core = 0, Daily = 1, Event = 2 };

// "English", "Swedish", ... as in the enumeration.
std::string_view LanguageName(LanguageCode code);
// A language by its enumeration name (case ignored) or by its number; none when unknown.
std::optional<LanguageCode> ParseLanguage(std::string_view text);
// The locale code of the language's texts and word lists: en, sv, fr, de, no, es, it, da.
std::string_view LanguageLocale(LanguageCode code);
std::string_view DifficultyName(Difficulty difficulty);
std::optional<Difficulty> ParseDifficulty(std::string_view text);

}  // namespace plimsy
