#include "EconomyTypes.h"

#include <array>
#include <string>
#include <utility>

namespace plimsy {
namespace {

template <class E, size_t N>
std::string NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [v, name] : table)
        if (v == value) return std::string(name);
    // Enumerations from stored data may hold values this build does not know.
    return std::to_string(static_cast<int32_t>(value));
}

template <class E, size_t N>
std::optional<E> Parse(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
    for (const auto& [v, n] : table)
        if (n == name) return v;
    return std::nullopt;
}

constexpr std::array<std::pair<CurrencyTypes, std::string_view>, 2> kCurrencies = {{
    {CurrencyTypes::Gem, "Gem"},
    {CurrencyTypes::HintOneTile, "HintOneTile"},
}};

constexpr std::array<std::pair<ItemTypes, std::string_view>, 14> kItemTypes = {{
    {ItemTypes::Invalid, "Invalid"},
    {ItemTypes::PackComplete, "PackComplete"},
    {ItemTypes::BrillianceGoal, "BrillianceGoal"},
    {ItemTypes::BonusWord, "BonusWord"},
    {ItemTypes::OneTileHint, "OneTileHint"},
    {ItemTypes::WelcomeGift, "WelcomeGift"},
    {ItemTypes::DailyChallengeProgress, "DailyChallengeProgress"},
    {ItemTypes::DailyPackComplete, "DailyPackComplete"},
    {ItemTypes::DailyMissedDay, "DailyMissedDay"},
    {ItemTypes::EventProgress, "EventProgress"},
    {ItemTypes::EventSkipWaitTime, "EventSkipWaitTime"},
    {ItemTypes::FriendsInvite, "FriendsInvite"},
    {ItemTypes::WatchVideoAfterShow, "WatchVideoAfterShow"},
    {ItemTypes::Debug, "Debug"},
}};

constexpr std::array<std::pair<AdFreeType, std::string_view>, 3> kAdFree = {{
    {AdFreeType::Both, "Both"},
    {AdFreeType::Banner, "Banner"},
    {AdFreeType::Interstitial, "Interstitial"},
}};

}  // namespace

std::string CurrencyTypeName(CurrencyTypes currency) { return NameOf(kCurrencies, currency); }
std::string ItemTypeName(ItemTypes type) { return NameOf(kItemTypes, type); }
std::string AdFreeTypeName(AdFreeType type) { return NameOf(kAdFree, type); }
std::optional<CurrencyTypes> ParseCurrencyType(std::string_view name) { return Parse(kCurrencies, name); }
std::optional<ItemTypes> ParseItemType(std::string_view name) { return Parse(kItemTypes, name); }
std::optional<AdFreeType> ParseAdFreeType(std::string_view name) { return Parse(kAdFree, name); }

}  // namespace plimsy
