// Packs, collections and templates, the selection helpers and the authoring commands.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "LevelGeneration/catalogue/DynamicDifficulty.h"
#include "LevelGeneration/catalogue/GamePackBundle.h"
#include "LevelGeneration/catalogue/LevelSelectHelper.h"
#include "platform/Random.h"
#include "state/LanguageMethods.h"
#include "state/LocalUserState.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

LevelPack PackWith(int32_t id, size_t templates) {
    LevelPack p;
    p.id = id;
    p.packLevels.assign(templates, LevelTemplate{});
    return p;
}

TEST(LevelPackTest, NewPackHasTenDefaultTemplatesInTheirDifficultyOrder) {
    using D = Difficulty;
    const std::vector<D> expected = {D::Easy, D::Easy,   D::Medium, D::Easy, D::Medium,
                                     D::Hard, D::Medium, D::Easy,   D::Hard, D::Hard};
    const LevelPack pack;
    ASSERT_EQ(pack.packLevels.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const LevelTemplate& t = pack.packLevels[i];
        EXPECT_EQ(t.difficulty, expected[i]) << i;
        EXPECT_EQ(t.boardSize, (GridPosition{3, 3}));
        EXPECT_TRUE(t.NounSet2Levels);
        EXPECT_FALSE(t.RandomSize || t.RandomDifficulty || t.EnableLevelOverrides);
        EXPECT_EQ(t.WidthRange, (GridPosition{3, 4}));
        EXPECT_EQ(t.HeightRange, (GridPosition{3, 4}));
    }
    EXPECT_EQ(pack.packVisuals.overrideLevelColor.a, 0.0f);
    EXPECT_TRUE(OverrideLanguageLevels{}.allLanguages);
}

TEST(LevelPackTest, GetLevelTemplateClampsToTheEnds) {
    LevelPack pack;  // ten templates
    for (size_t i = 0; i < pack.packLevels.size(); ++i) pack.packLevels[i].boardSize = {static_cast<int32_t>(i) + 1, 1};
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {4, 4}, {9, 9}, {10, 9}, {12, 9}, {-1, 0}};
    for (auto [index, expected] : cases) {
        const LevelTemplate* t = pack.GetLevelTemplate(index);
        ASSERT_NE(t, nullptr) << index;
        EXPECT_EQ(t, &pack.packLevels[static_cast<size_t>(expected)]) << index;
    }
    pack.packLevels.clear();
    EXPECT_EQ(pack.GetLevelTemplate(0), nullptr);
}

TEST(LevelPackTest, PackNameFallsBackToTheDefaultText) {
    LevelPack pack;
    pack.packName = "Forest";
    pack.packNames = {{LanguageCode::Swedish, "Skog"}, {LanguageCode::German, ""}};
    EXPECT_EQ(pack.GetPackName(LanguageCode::Swedish), "Skog");
    EXPECT_EQ(pack.GetPackName(LanguageCode::German), "Forest");
    EXPECT_EQ(pack.GetPackName(LanguageCode::Danish), "Forest");
}

TEST(PackCollectionTest, OverallTemplateIndexFindsItsPack) {
    PackCollection c;
    c.packs = {PackWith(0, 10), PackWith(1, 10)};
    EXPECT_EQ(c.TotalAmountOfLevels(), 20);
    const std::pair<int32_t, int> cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, -1}, {-1, -1}};
    for (auto [levelId, pack] : cases) {
        const LevelPack* found = c.GetPackLevelId(levelId);
        if (pack < 0) EXPECT_EQ(found, nullptr) << levelId;
        else EXPECT_EQ(found, &c.packs[static_cast<size_t>(pack)]) << levelId;
    }
}

TEST(PackCollectionTest, PackLookupByIdTakesTheFirstMatchInBundleOrder) {
    GamePackBundle bundle;
    bundle.allGamePacks.resize(2);
    bundle.allGamePacks[0].packs = {PackWith(0, 1), PackWith(1, 1)};
    bundle.allGamePacks[1].packs = {PackWith(1, 2), PackWith(2, 3)};
    EXPECT_EQ(bundle.GetPackWithPackId(1), &bundle.allGamePacks[0].packs[1]);
    EXPECT_EQ(bundle.GetPackWithPackId(2), &bundle.allGamePacks[1].packs[1]);
    EXPECT_EQ(bundle.GetPackWithPackId(3), nullptr);
    EXPECT_EQ(bundle.allGamePacks[1].GetPackWithPackId(1), &bundle.allGamePacks[1].packs[0]);
}

TEST(LevelSelectHelperTest, DrawnHeightIsBentIntoWidthToWidthPlusTwo) {
    const std::pair<int32_t, int32_t> cases[] = {{9, 6}, {8, 6}, {7, 7}, {6, 6}, {5, 5}, {4, 5}, {3, 5}};
    for (auto [drawn, expected] : cases) EXPECT_EQ(LevelSelectHelper::ClampBoardHeight(5, drawn), expected) << drawn;

    LevelTemplate t;
    t.WidthRange = {5, 5};
    t.HeightRange = {3, 9};
    Random::Seed(11);
    std::set<int32_t> heights;
    for (int i = 0; i < 2000; ++i) {
        const GridPosition size = LevelSelectHelper::GetRandomBoardSize(t);
        ASSERT_EQ(size.x, 5);
        ASSERT_GE(size.y, 5);
        ASSERT_LE(size.y, 7);
        heights.insert(size.y);
    }
    EXPECT_EQ(heights, (std::set<int32_t>{5, 6, 7}));

    t.WidthRange = {3, 8};
    t.HeightRange = {1, 12};
    for (int i = 0; i < 2000; ++i) {
        const GridPosition size = LevelSelectHelper::GetRandomBoardSize(t);
        ASSERT_TRUE(size.x >= 3 && size.x <= 8) << size.x;
        ASSERT_TRUE(size.y >= size.x && size.y <= size.x + 2) << size.x << "x" << size.y;
    }
}

TEST(LevelSelectHelperTest, PlayedWordsAreMatchedInTheSelectedLanguageOnly) {
    ScopedSession session;
    LevelDefinition level;
    level.sequences.resize(3);
    level.sequences[0].words = {{LanguageCode::English, "dog"}, {LanguageCode::Swedish, "hund"}};
    level.sequences[1].words = {{LanguageCode::English, "cat"}, {LanguageCode::Swedish, "katt"}};
    level.sequences[2].words = {{LanguageCode::English, "owl"}, {LanguageCode::Swedish, ""}};
    struct Case {
        LanguageCode selected;
        std::vector<std::string> blackList;
        bool expected;
    } cases[] = {
        {LanguageCode::Swedish, {}, false},
        {LanguageCode::Swedish, {"sol", "katt"}, true},
        {LanguageCode::Swedish, {"dog", "cat"}, false},  // listed only in another language
        {LanguageCode::Swedish, {"Katt"}, false},        // exact comparison
        {LanguageCode::Swedish, {""}, false},            // a missing word is not a played word
        {LanguageCode::English, {"owl"}, true},
        {LanguageCode::German, {"dog"}, false},
    };
    for (const auto& c : cases) {
        LanguageMethods::SetSelectedLanguage(c.selected);
        EXPECT_EQ(LevelSelectHelper::IsLevelIncludingPlayedWords(level, c.blackList), c.expected)
            << LanguageName(c.selected) << " " << (c.blackList.empty() ? "-" : c.blackList.front());
    }
}

TEST(DynamicDifficultyTest, FinishTimeRule) {
    constexpr int kDraw = -1;  // the rule falls through to a draw from the shared source
    struct Case {
        std::vector<double> times;
        int expected;
    } cases[] = {
        {{1300, 10, 10}, static_cast<int>(Difficulty::Easy)},
        {{20, 25, 30}, static_cast<int>(Difficulty::Hard)},
        {{29}, static_cast<int>(Difficulty::Hard)},
        {{10, 10, 10, 5000}, static_cast<int>(Difficulty::Hard)},  // only the three most recent count
        {{1200, 10, 10}, kDraw},                                   // 20 minutes exactly is not above
        {{10, 20, 60}, kDraw},                                     // average 30 s is not below
        {{}, kDraw},
    };
    for (const auto& c : cases) {
        Random::Seed(5);
        const int expected = c.expected == kDraw ? Random::Range(0, 3) : c.expected;
        Random::Seed(5);
        EXPECT_EQ(static_cast<int>(DynamicDifficulty::GetAvgTimePrefLevels(c.times)), expected)
            << (c.times.empty() ? 0.0 : c.times.front());
    }
    LocalUserState local;
    local.FinishTimesPrevLevels = {1300, 10, 10};
    EXPECT_EQ(DynamicDifficulty::GetAvgTimePrefLevels(local), Difficulty::Easy);
}

TEST(DynamicDifficultyTest, NextLevelDifficultyIsADrawTakenAfterTheRule) {
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        Random::Seed(seed);
        const int first = Random::Range(0, 3);
        const int second = Random::Range(0, 3);
        Random::Seed(seed);
        EXPECT_EQ(static_cast<int>(DynamicDifficulty::GetDifficultyOnNextLevel(std::vector<double>{20, 25, 30})),
                  first);  // rule: no draw
        Random::Seed(seed);
        EXPECT_EQ(static_cast<int>(DynamicDifficulty::GetDifficultyOnNextLevel(std::vector<double>{})),
                  second);  // rule drew once
    }
}

TEST(AuthoringTest, PerTemplateCommandsTouchEveryTemplate) {
    LevelPack pack;
    pack.SetAllBoardSize(6, 7);
    pack.SetNounsSetFalse();
    for (const auto& t : pack.packLevels) EXPECT_TRUE(t.boardSize == (GridPosition{6, 7}) && !t.NounSet2Levels);
    pack.SetNounsSetTrue();
    for (const auto& t : pack.packLevels) EXPECT_TRUE(t.NounSet2Levels);

    std::set<Difficulty> seen;
    Random::Seed(3);
    for (int i = 0; i < 20; ++i) {
        pack.SetRandom();
        for (const auto& t : pack.packLevels) seen.insert(t.difficulty);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(AuthoringTest, RandomBetweenWithRangesKeepsSizesInside) {
    struct Case {
        int32_t amount, wMin, wMax, hMin, hMax;
    } cases[] = {{30, 4, 7, 4, 8}, {25, 5, 5, 1, 9}, {10, 6, 9, 6, 6}};
    for (const auto& c : cases) {
        LevelPack pack;
        Random::Seed(c.amount);
        pack.SetRandomBetween(c.amount, c.wMin, c.wMax, c.hMin, c.hMax);
        ASSERT_EQ(pack.packLevels.size(), static_cast<size_t>(c.amount));
        for (const auto& t : pack.packLevels) {
            const auto [w, h] = t.boardSize;
            EXPECT_TRUE(w >= c.wMin && w <= c.wMax) << w;
            // Heights start at the width and stop below both hMax + 1 and width + 2; where
            // that leaves nothing the height is the width.
            EXPECT_EQ(h >= w && h <= std::max(w, std::min(c.hMax, w + 1)), true) << w << "x" << h;
            EXPECT_FALSE(t.RandomSize || t.RandomDifficulty);
        }
        LevelPack again;
        Random::Seed(c.amount);
        again.SetRandomBetween(c.amount, c.wMin, c.wMax, c.hMin, c.hMax);
        for (size_t i = 0; i < pack.packLevels.size(); ++i) {
            EXPECT_EQ(again.packLevels[i].boardSize, pack.packLevels[i].boardSize);
            EXPECT_EQ(again.packLevels[i].difficulty, pack.packLevels[i].difficulty);
        }
    }
}

TEST(AuthoringTest, TwentyTemplateMixDrawsInItsDocumentedOrder) {
    // A replay of the draws in their documented order; a seed in a catalogue's history must
    // keep producing the same packs.
    for (int32_t seed : {1, 42, 777}) {
        Random::Seed(seed);
        std::vector<std::pair<GridPosition, int>> expected;
        for (int i = 0; i < 20; ++i) {
            GridPosition size;
            if (Random::Value01() < 0.85) {
                const int32_t w = Random::Range(7, 11);
                const int32_t h = Random::Range(w, std::min(w + 2, 10));
                size = {std::min(w, 10), std::min(h, 10)};
            } else {
                const double r2 = Random::Value01();
                const int32_t a = Random::Range(6, 8);
                size = r2 > 0.6 ? GridPosition{a, a + 1} : GridPosition{a, a};
            }
            expected.push_back({size, Random::Range(0, 3)});
        }
        LevelPack pack;
        Random::Seed(seed);
        pack.SetRandomBetween();
        ASSERT_EQ(pack.packLevels.size(), 20u);
        for (size_t i = 0; i < 20; ++i) {
            EXPECT_EQ(pack.packLevels[i].boardSize, expected[i].first) << seed << " #" << i;
            EXPECT_EQ(static_cast<int>(pack.packLevels[i].difficulty), expected[i].second) << seed << " #" << i;
        }
    }

    const std::set<std::pair<int, int>> allowed = {{7, 7}, {7, 8}, {8, 8}, {8, 9}, {9, 9}, {10, 10}, {6, 6}, {6, 7}};
    std::set<std::pair<int, int>> seen;
    PackCollection c;
    c.packs = {PackWith(0, 3), PackWith(1, 0)};
    Random::Seed(9);
    for (int round = 0; round < 20; ++round) {
        c.SetLevelHardcoded();
        for (const auto& p : c.packs) {
            ASSERT_EQ(p.packLevels.size(), 20u);
            for (const auto& t : p.packLevels) seen.insert({t.boardSize.x, t.boardSize.y});
        }
    }
    EXPECT_EQ(seen, allowed);  // every size either branch can give, and no other
}

TEST(AuthoringTest, RemoveLevelsWith9OnlyTouchesEightByNine) {
    PackCollection c;
    c.packs = {PackWith(0, 4), PackWith(1, 1)};
    c.packs[0].packLevels[0].boardSize = {8, 9};
    c.packs[0].packLevels[1].boardSize = {9, 8};
    c.packs[0].packLevels[2].boardSize = {8, 10};
    c.packs[0].packLevels[3].boardSize = {9, 9};
    c.packs[1].packLevels[0].boardSize = {8, 9};
    c.RemoveLevelsWith9();
    EXPECT_EQ(c.packs[0].packLevels[0].boardSize, (GridPosition{8, 8}));
    EXPECT_EQ(c.packs[0].packLevels[1].boardSize, (GridPosition{9, 8}));
    EXPECT_EQ(c.packs[0].packLevels[2].boardSize, (GridPosition{8, 10}));
    EXPECT_EQ(c.packs[0].packLevels[3].boardSize, (GridPosition{9, 9}));
    EXPECT_EQ(c.packs[1].packLevels[0].boardSize, (GridPosition{8, 8}));
}

}  // namespace
}  // namespace plimsy
