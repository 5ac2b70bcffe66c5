// The cloud document form of UserState: key names, round trip, and what it refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StateTestSupport.h"
#include "state/UserStateDocument.h"
#include "state/UserStateDocumentDetail.h"

namespace plimsy {
namespace {

using nlohmann::json;

// The GameState of FullGameState as the cloud stores it: no LevelsToAnimate, no tile position.
constexpr const char* kGameStateDocument = R"({
  "LevelId": 101, "PackId": 7, "TotalLevelsPlayed": 42, "LevelPackIndex": 3,
  "WordsInWordBag": ["sea", "ås"], "WordsFound": ["ocean", "wave"],
  "HintedTiles": [{"Letter": "Ö", "StartTile": true, "x": 2, "y": 3, "Hinted": true, "Locked": true,
                   "OrderInSequence": 4}],
  "PlayedPackData": [{"PackId": 9, "levelIdsPlayed": [1, 2]}],
  "CompletedLevels": {"12": {"levels": [120, 121]}},
  "PayedForLevel": true
})";

// FullUserState with its three game states taken out (they are checked against the above).
constexpr const char* kUserStateDocument = R"({
  "Version": 17, "AcceptedTerms": true, "RegisterDate": "2023-11-05T14:30:15.1234567",
  "GemWalletAmount": 1250, "HintOneLetterWallet": 4, "HasPermanentAdsFree": true,
  "DailyGameStates": {}, "DailyClaimedRewards": {"2024-03-01": 2},
  "ReferredByUser": "claimed_friend42", "ReferredFriends": ["a1", "b2", "a1"], "RewardClaimed": 1,
  "TilesPlayed": 900, "WordsPlayed": 210, "FriendsInvited": 3, "LevelsCompleted": 60,
  "DailyChallengesCompleted": 12, "LongestWord": "extraordinary", "HintsUsed": 8,
  "RateUsDate": "2024-01-02T03:04:05.0000000", "TotalBrilliance": 777,
  "BrillianceEachDate": {"2024-03-01": 35}, "WinStreak": 4,
  "WinStreakDate": "2024-03-01T00:00:00.0000000", "LongestWinStreak": 9,
  "Offers": {"starter_pack": {"endDate": "2024-03-08T12:00:00.0000000", "purchased": 2, "badgeShown": true}},
  "Inventory": ["badge_gold"],
  "EventUserStates": [{
    "EventName": "movie_event_1", "StartDate": "2024-02-01T00:00:00.0000000",
    "EndDate": "2024-02-08T00:00:00.0000000", "ClaimedRewards": 3,
    "Progression": [
      {"LastPlayedDate": "2024-02-02T09:00:00.0000000", "PayedToEnter": true},
      {"LastPlayedDate": "0001-01-01T00:00:00.0000000", "PayedToEnter": false, "EventGameState": null}
    ]
  }],
  "GrantedPurchases": ["test-3"]
})";

TEST(UserStateDocument, KeysAndValuesAreTheFieldNames) {
    json doc = UserStateToDocumentValue(test::FullUserState());
    const json gameState = json::parse(kGameStateDocument);
    auto withLevel = [&](int id) {
        json g = gameState;
        g["LevelId"] = id;
        return g;
    };
    EXPECT_EQ(doc["CoreGameState"], withLevel(101));
    EXPECT_EQ(doc["DailyGameStates"]["2024-03-01"], withLevel(5001));
    EXPECT_EQ(doc["EventUserStates"][0]["Progression"][0]["EventGameState"], withLevel(9001));
    doc.erase("CoreGameState");
    doc["DailyGameStates"].erase("2024-03-01");
    doc["EventUserStates"][0]["Progression"][0].erase("EventGameState");
    EXPECT_EQ(doc, json::parse(kUserStateDocument)) << doc.dump(2);
}

TEST(UserStateDocument, AbsentTextsAndRecordsAreNull) {
    const json doc = UserStateToDocumentValue(UserState{});
    EXPECT_TRUE(doc.at("ReferredByUser").is_null());
    EXPECT_TRUE(doc.at("LongestWord").is_null());
    EXPECT_TRUE(doc.at("CoreGameState").is_null());
    EXPECT_EQ(doc.at("RegisterDate"), "0001-01-01T00:00:00.0000000");
}

TEST(UserStateDocument, RoundTripKeepsEveryCloudField) {
    const UserState full = test::FullUserState();
    EXPECT_EQ(UserStateFromDocument(UserStateToDocument(full)), test::WithoutDeviceOnlyFields(full));
    EXPECT_EQ(UserStateFromDocument(UserStateToDocument(UserState{})), UserState{});
}

TEST(UserStateDocument, MissingFieldsKeepDefaultsAndUnknownFieldsAreIgnored) {
    const UserState s = UserStateFromDocument(R"({
        "Version": 4, "FutureField": {"x": [1, 2]},
        "Offers": null, "ReferredFriends": null, "LongestWord": null,
        "CoreGameState": {"LevelId": 9, "LevelsToAnimate": [3], "HintedTiles": [{"x": 1, "y": 2, "position": {"x": 8, "y": 8}}]}
    })");
    EXPECT_EQ(s.Version, 4);
    EXPECT_TRUE(s.EventUserStates.empty());
    EXPECT_TRUE(s.Offers.empty());
    EXPECT_TRUE(s.ReferredFriends.empty());
    ASSERT_TRUE(s.CoreGameState);
    EXPECT_EQ(s.CoreGameState->LevelId, 9);
    // Device-only fields are not read from the cloud; a tile sits at its x, y.
    EXPECT_TRUE(s.CoreGameState->LevelsToAnimate.empty());
    ASSERT_EQ(s.CoreGameState->HintedTiles.size(), 1u);
    EXPECT_EQ(s.CoreGameState->HintedTiles[0].position, (GridPosition{1, 2}));

    UserState expected;
    expected.Version = 4;
    expected.CoreGameState = s.CoreGameState;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(UserStateFromDocument("{}"), UserState{});
}

TEST(UserStateDocument, ADayKeepsItsTimeAndHintsInBothForms) {
    UserState s;
    s.DailyGameStates["2024-03-01"].DailySeconds = 245.5;
    s.DailyGameStates["2024-03-01"].DailyHints = 2;
    s.DailyGameStates["2024-03-02"].TotalLevelsPlayed = 3;
    const json doc = UserStateToDocumentValue(s);
    EXPECT_EQ(doc["DailyGameStates"]["2024-03-01"]["DailySeconds"], 245.5);
    EXPECT_EQ(doc["DailyGameStates"]["2024-03-01"]["DailyHints"], 2);
    // A day from before the totals, or with none yet, keeps the shape it always had.
    EXPECT_FALSE(doc["DailyGameStates"]["2024-03-02"].contains("DailySeconds"));
    EXPECT_FALSE(doc["DailyGameStates"]["2024-03-02"].contains("DailyHints"));
    EXPECT_EQ(UserStateFromDocumentValue(doc), s);
    EXPECT_EQ(UserStateFromDeviceValue(UserStateToDeviceValue(s)), s);
}

TEST(UserStateDocument, WrongTypesAreRefusedNamingTheField) {
    struct Case {
        const char* pointer;
        json value;
        const char* message;
    };
    const Case cases[] = {
        {"/GemWalletAmount", "5", "GemWalletAmount: expected an integer, got \"5\""},
        {"/GemWalletAmount", 2.5, "GemWalletAmount: expected an integer, got 2.5"},
        {"/LevelsCompleted", 2147483648LL, "LevelsCompleted: number out of range, got 2147483648"},
        {"/AcceptedTerms", 1, "AcceptedTerms: expected true or false, got 1"},
        {"/LongestWord", 7, "LongestWord: expected a string, got 7"},
        {"/RegisterDate", 1700000000, "RegisterDate: expected a date-time text, got 1700000000"},
        {"/RegisterDate", "yesterday", "RegisterDate: \"yesterday\" is not a date-time"},
        {"/Inventory", "badge", "Inventory: expected an array, got \"badge\""},
        {"/Inventory/0", false, "Inventory[0]: expected a string, got false"},
        {"/GrantedPurchases", 3, "GrantedPurchases: expected an array, got 3"},
        {"/DailyClaimedRewards/2024-03-01", "2", "DailyClaimedRewards[\"2024-03-01\"]: expected an integer"},
        {"/CoreGameState", json::array(), "CoreGameState: expected an object, got an array"},
        {"/CoreGameState/HintedTiles/0/x", true, "CoreGameState.HintedTiles[0].x: expected an integer"},
        {"/CoreGameState/CompletedLevels/12/levels/1", "121",
         "CoreGameState.CompletedLevels[\"12\"].levels[1]: expected an integer"},
        {"/Offers/starter_pack/badgeShown", "yes",
         "Offers[\"starter_pack\"].badgeShown: expected true or false, got \"yes\""},
        {"/EventUserStates/0/Progression/0/EventGameState/PayedForLevel", 0,
         "EventUserStates[0].Progression[0].EventGameState.PayedForLevel: expected true or false, got 0"},
        {"/DailyGameStates/2024-03-01/DailySeconds", "70", "DailyGameStates[\"2024-03-01\"].DailySeconds: expected"},
        {"/DailyGameStates/2024-03-01", nullptr, "DailyGameStates[\"2024-03-01\"]: expected an object, got null"},
    };
    const json good = UserStateToDocumentValue(test::FullUserState());
    for (const auto& c : cases) {
        json doc = good;
        doc[json::json_pointer(c.pointer)] = c.value;
        try {
            UserStateFromDocumentValue(doc);
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(UserStateFromDocument("[1, 2]"), DataError);
    EXPECT_THROW(UserStateFromDocument("{\"Version\": 1,"), DataError);
}

TEST(UserStateDocument, VersionMustBeANonNegativeInteger) {
    struct Case {
        json version;
        bool accepted;
    };
    const Case cases[] = {{0, true},    {2147483647, true}, {-1, false},   {1.5, false},         {1.0, false},
                          {"3", false}, {nullptr, false},   {true, false}, {2147483648LL, false}};
    for (const auto& c : cases) {
        const json doc = {{"Version", c.version}};
        if (c.accepted)
            EXPECT_EQ(UserStateFromDocumentValue(doc).Version, c.version.get<int32_t>()) << c.version.dump();
        else EXPECT_THROW(UserStateFromDocumentValue(doc), DataError) << c.version.dump();
    }
}

TEST(UserStateDocument, DateTimesKeepTheirTicks) {
    UserState s;
    s.RateUsDate = DateTime::FromTicks(638'400'000'000'000'001);  // 100 ns past a whole second
    EXPECT_EQ(UserStateFromDocument(UserStateToDocument(s)).RateUsDate, s.RateUsDate);
    // A zone mark or a shorter fraction written by another client is accepted.
    EXPECT_EQ(UserStateFromDocument(R"({"RateUsDate": "2024-01-02T03:04:05.5Z"})").RateUsDate,
              DateTime::FromParts(2024, 1, 2, 3, 4, 5).AddSeconds(0.5));
}

}  // namespace
}  // namespace plimsy
