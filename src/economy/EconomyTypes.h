// The enumerations of the economy. Values are fixed (they are stored and reported) and have
// gaps; names are what the reports and the item files carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plimsy {

enum class CurrencyTypes : int32_t { Gem = 0, HintOneTile = 2 };

enum class ItemTypes : int32_t {
    Invalid = 0,
    PackComplete = 2,
    BrillianceGoal = 3,
    BonusWord = 4,
    OneTileHint = 5,
    WelcomeGift = 6,
    DailyChallengeProgress = 10,
    DailyPackComplete = 11,
    DailyMissedDay = 12,
    EventProgress = 15,
    EventSkipWaitTime = 16,
    FriendsInvite = 20,
    WatchVideoAfterShow = 21,
    Debug = 100,
};

enum class AdFreeType : int32_t { Both = 0, Banner = 1, Interstitial = 2 };

// The value's name; a value outside the enumeration reads as its decimal number.
std::string CurrencyTypeName(CurrencyTypes currency);
std::string ItemTypeName(ItemTypes type);
std::string AdFreeTypeName(AdFreeType type);
std::optional<CurrencyTypes> ParseCurrencyType(std::string_view name);
std::optional<ItemTypes> ParseItemType(std::string_view name);
std::optional<AdFreeType> ParseAdFreeType(std::string_view name);

}  // namespace plimsy
