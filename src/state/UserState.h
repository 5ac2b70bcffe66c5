// The player's whole record. One copy lives in a device file, one in the cloud document
// database; UserMethods holds the current one and every change is saved through it.
// Fields are plain data in their declared order; absent texts and records are empty optionals,
// and maps and lists are never absent (a document without them reads as empty).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EventUserData.h"
#include "GameState.h"
#include "OfferData.h"
#include "platform/DateTime.h"

namespace plimsy {

struct UserState {
    int32_t Version = 0;
    bool AcceptedTerms = false;
    DateTime RegisterDate;
    int32_t GemWalletAmount = 0;
    int32_t HintOneLetterWallet = 0;
    bool HasPermanentAdsFree = false;
    std::optional<GameState> CoreGameState;
    std::map<std::string, GameState> DailyGameStates;    // by DateKey of the challenge's day
    std::map<std::string, int32_t> DailyClaimedRewards;  // by MonthKey
    std::optional<std::string> ReferredByUser;
    std::vector<std::string> ReferredFriends;
    int32_t RewardClaimed = 0;
    int32_t TilesPlayed = 0;
    int32_t WordsPlayed = 0;
    int32_t FriendsInvited = 0;
    int32_t LevelsCompleted = 0;
    int32_t DailyChallengesCompleted = 0;
    std::optional<std::string> LongestWord;
    int32_t HintsUsed = 0;
    DateTime RateUsDate;
    int32_t TotalBrilliance = 0;
    std::map<std::string, int32_t> BrillianceEachDate;  // by DateKey of the day earned
    int32_t WinStreak = 0;
    DateTime WinStreakDate;
    int32_t LongestWinStreak = 0;
    std::map<std::string, OfferData> Offers;  // by offer id
    std::vector<std::string> Inventory;
    std::vector<EventUserData> EventUserStates;  // oldest first
    // Store payments already turned into items, by the store's token: saved with the balance
    // they paid for, so a payment the store reports again is never granted twice.
    std::vector<std::string> GrantedPurchases;

    // The core level in progress; 0 while the core state has not been created.
    int32_t CurrentLevelId() const;
    // A copy of the pack's completed level ids (empty for a pack never completed); add
    // through CoreGameState->CompletedLevels so the add rule applies.
    std::vector<int32_t> GetPlayedPack(int32_t packId) const;
    // The day's challenge state, or null for a day never started (nothing is created).
    GameState* GetDailyState(DateTime dateTime);
    const GameState* GetDailyState(DateTime dateTime) const;
    int32_t GetBrilliance(DateTime dateTime) const;
    // The reward tier claimed in dateTime's month.
    int32_t GetClaimedRewards(DateTime dateTime) const;

    // Came through a friend's invitation (ReferredByUser holds an id or a claimed mark).
    bool WasReferred() const;
    // The welcome reward was claimed: ReferredByUser starts with "claimed", whatever follows.
    bool ReferralClaimed() const;

    friend bool operator==(const UserState&, const UserState&) = default;
};

}  // namespace plimsy
