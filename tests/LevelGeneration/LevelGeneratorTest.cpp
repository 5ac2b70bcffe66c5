#include "LevelGeneration/LevelGenerator.h"

#include <gtest/gtest.h>

#include <set>

#include "LevelGeneration/GameDefinitionsJson.h"
#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/Text.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

const std::string kFixtures = std::string(PLIMSY_SOURCE_DIR) + "/tests/LevelGeneration/fixtures/generator/";

LevelParameters WithLength(int32_t length) {
    LevelParameters p;
    // A share above 1 always wins the r < sum test, so the drawn length is fixed.
    p.lengthProbabilities = {{length, 2.f}};
    return p;
}

// A 3 x 3 level by hand: rows from the top "cat", "dog", "owl", each word read left to right.
LevelDefinition CatDogOwl() {
    LevelDefinition level;
    const char* words[] = {"cat", "dog", "owl"};
    for (int row = 0; row < 3; ++row) {
        Sequence s;
        s.AddWord(LanguageCode::English, words[row]);
        for (int x = 0; x < 3; ++x) s.positions.push_back({x, 2 - row});
        level.sequences.push_back(s);
    }
    return level;
}

Dictionary AllWordsOnly(LanguageCode code, std::string_view text) {
    Dictionary dictionary;
    Dictionary::BuildAllWords(text, dictionary.allWordsDictionary[code]);
    return dictionary;
}

TEST(LevelGeneratorLength, ClampsSoThatNoSingleCellIsLeft) {
    struct Case {
        int32_t freeCells, drawn, expected;
    };
    const Case cases[] = {
        {7, 5, 4},                                                  // would leave 2: shortened, leaves 3
        {7, 6, 7},                                                  // would leave 1: takes all
        {9, 7, 6}, {8, 7, 8}, {6, 4, 3}, {12, 12, 12}, {8, 12, 8},  // longer than the board rest
        {5, 3, 5}, {5, 9, 5},  // below 6 free cells the rest is one word whatever the tuning
    };
    for (const auto& c : cases) {
        const LevelParameters p = WithLength(c.drawn);
        for (int seed = 0; seed < 20; ++seed) {
            Random::Seed(seed);
            EXPECT_EQ(LevelGenerator::GetWordLength(p, c.freeCells, 0, 5, 0), c.expected)
                << "free " << c.freeCells << " drawn " << c.drawn;
        }
    }
}

TEST(LevelGeneratorLength, DrawRangesForOneTwoAndUntunedWords) {
    LevelParameters untuned;
    untuned.lengthProbabilities.clear();
    untuned.minWordLength = 4;
    untuned.maxWordLength = 7;
    std::set<int32_t> one, two, fallback;
    Random::Seed(5);
    for (int i = 0; i < 400; ++i) {
        one.insert(LevelGenerator::GetWordLength(LevelParameters{}, 9, 2, 1, 0));
        two.insert(LevelGenerator::GetWordLength(LevelParameters{}, 9, 0, 2, 0));
        fallback.insert(LevelGenerator::GetWordLength(untuned, 20, 0, 5, 0));
    }
    EXPECT_EQ(one, (std::set<int32_t>{7, 8}));
    EXPECT_EQ(two, (std::set<int32_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(fallback, (std::set<int32_t>{4, 5, 6}));  // upper bound excluded
}

TEST(LevelGeneratorLayout, OneWordOnThreeByThreeTakesEightCells) {
    int single = 0;
    for (int seed = 0; seed < 300; ++seed) {
        Random::Seed(seed);
        LevelDefinition level;
        if (!LevelGenerator::GenerateLevel(level, LevelParameters{}, 3, 3, Difficulty::Easy, 2, 1)) continue;
        if (level.sequences.size() != 1) continue;  // a stuck first path leaves room for more words
        ++single;
        EXPECT_EQ(level.sequences[0].positions.size(), 8u) << "seed " << seed;
    }
    EXPECT_GT(single, 0);
}

TEST(LevelGeneratorLayout, RandomLayoutCoversTheBoardWithStraightPaths) {
    for (int seed = 0; seed < 50; ++seed) {
        Random::Seed(seed);
        LevelDefinition level;
        if (!LevelGenerator::GenerateLevel(level, LevelParameters{}, 6, 5, Difficulty::Medium, 0, 0)) continue;
        EXPECT_EQ(level.width, 6);
        EXPECT_EQ(level.height, 5);
        EXPECT_GE(level.seed, 0);
        std::set<std::pair<int, int>> cells;
        for (const auto& s : level.sequences) {
            // Two cells are possible: a remnant of two is still laid ("INVALID length") and left
            // for the filling to reject.
            EXPECT_GE(s.positions.size(), 2u);
            for (size_t i = 0; i < s.positions.size(); ++i) {
                EXPECT_TRUE(cells.insert({s.positions[i].x, s.positions[i].y}).second);
                if (i == 0) continue;
                EXPECT_EQ(std::abs(s.positions[i].x - s.positions[i - 1].x) +
                              std::abs(s.positions[i].y - s.positions[i - 1].y),
                          1);
            }
        }
        EXPECT_EQ(cells.size(), 30u);
        EXPECT_FALSE(CheckLevelShape(level).has_value());
    }
}

TEST(LevelGeneratorSteps, StartCandidatesRunDownEachColumnFromTheLeft) {
    const Grid empty(3, 3);
    const auto starts = LevelGenerator::GetStartCandidates(empty);
    ASSERT_EQ(starts.size(), 9u);
    EXPECT_EQ(starts[0], (GridPosition{0, 2}));
    EXPECT_EQ(starts[1], (GridPosition{0, 1}));
    EXPECT_EQ(starts[2], (GridPosition{0, 0}));
    EXPECT_EQ(starts[3], (GridPosition{1, 2}));
    const auto free = LevelGenerator::GetFreePositions(empty);
    EXPECT_EQ(free[0], (GridPosition{0, 0}));
    EXPECT_EQ(free[1], (GridPosition{0, 1}));
    EXPECT_EQ(free[3], (GridPosition{1, 0}));

    LevelParameters first;
    first.startPosProbability = {{1, 2.f}};
    LevelParameters tooFew;  // asks for 20 leading cells of 9: falls through to any cell
    tooFew.startPosProbability = {{20, 2.f}};
    std::set<std::pair<int, int>> anywhere;
    Random::Seed(3);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(LevelGenerator::GetRandomStart(empty, first), (GridPosition{0, 2}));
        const auto p = LevelGenerator::GetRandomStart(empty, tooFew);
        anywhere.insert({p.x, p.y});
    }
    EXPECT_EQ(anywhere.size(), 9u);
}

TEST(LevelGeneratorSteps, NeighboursAreStraightAndFreeInLeftDownUpRightOrder) {
    Grid grid(3, 3);
    const auto all = LevelGenerator::GetPossiblePosFromPosition(grid, {1, 1}, LevelParameters{}.directionProbability);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].first, (GridPosition{0, 1}));
    EXPECT_EQ(all[1].first, (GridPosition{1, 0}));
    EXPECT_EQ(all[2].first, (GridPosition{1, 2}));
    EXPECT_EQ(all[3].first, (GridPosition{2, 1}));
    for (const auto& c : all) EXPECT_FLOAT_EQ(c.second, 12.5f);

    grid.Set(0, 1, Tile("0", 0, {0, 1}));
    const auto corner = LevelGenerator::GetPossiblePosFromPosition(grid, {0, 0}, {{Direction::Right, 3.f}});
    ASSERT_EQ(corner.size(), 1u);  // up is taken, left and down are off the board
    EXPECT_EQ(corner[0].first, (GridPosition{1, 0}));
    EXPECT_FLOAT_EQ(corner[0].second, 3.f);
}

TEST(LevelGeneratorSteps, DirectionSharesStartTheRunningTotalAtMinusOne) {
    Sequence s;
    const auto candidates = LevelGenerator::GetPossiblePosFromPosition(Grid(3, 3), {1, 1},
                                                                       LevelParameters{}.directionProbability);
    const auto shares = LevelGenerator::CumulativeDirectionShares(s, candidates);
    ASSERT_EQ(shares.size(), 4u);
    const float expected[] = {25.51f, 51.02f, 76.53f, 102.04f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shares[i].first, candidates[i].first);
        EXPECT_NEAR(shares[i].second, expected[i], 0.01f);
    }
    EXPECT_FALSE(s.ignoredProbability);
}

TEST(LevelGeneratorSteps, UnusableWeightsTakeTheFirstCandidate) {
    const std::vector<DirectionProbability> zero = {{Direction::Up, 0.f},
                                                    {Direction::Right, 0.f},
                                                    {Direction::Down, 0.f},
                                                    {Direction::Left, 0.f}};
    Sequence s;
    Random::Seed(11);
    for (int i = 0; i < 100; ++i) {
        auto candidates = LevelGenerator::GetPossiblePosFromPosition(Grid(3, 3), {1, 1}, zero);
        EXPECT_EQ(LevelGenerator::GetRandomDirection(s, candidates, zero), (GridPosition{0, 1}));  // left
    }
    EXPECT_TRUE(s.ignoredProbability);

    // With every cell free and zero weights the whole path is forced: left first, else down.
    LevelParameters p;
    p.directionProbability = zero;
    p.startPosProbability = {{1, 2.f}};
    Grid grid(3, 3);
    Sequence path;
    ASSERT_TRUE(LevelGenerator::FindNextWord(path, grid, 4, p, true));
    const std::vector<GridPosition> expected = {{0, 2}, {0, 1}, {0, 0}, {1, 0}};
    EXPECT_EQ(path.positions, expected);
    EXPECT_TRUE(path.ignoredProbability);
}

TEST(LevelGeneratorSteps, StuckPathIsKeptOrUndoneByForceLength) {
    for (const bool force : {false, true}) {
        Grid corridor(4, 1);  // from (0,0) the path can only run right, stuck after 4 cells
        Sequence s;
        corridor.Set(0, 0, Tile("0", 0, {0, 0}));
        s.positions.push_back({0, 0});
        const bool placed = LevelGenerator::RecursiveFindNextPosition(s, corridor, 5, {0, 0}, LevelParameters{}, force);
        EXPECT_EQ(placed, !force);
        EXPECT_EQ(LevelGenerator::GetFreePositions(corridor).size(), force ? 4u : 0u);
        if (!force) {
            ASSERT_EQ(s.positions.size(), 4u);
            EXPECT_EQ(corridor.At(3, 0)->Letter, "3");  // placeholders carry their index
            EXPECT_EQ(corridor.At(3, 0)->OrderInSequence, 3);
        }
    }
    Grid tiny(2, 1);  // stuck after 2 cells: too short to keep even without forceLength
    Sequence s;
    Random::Seed(1);
    EXPECT_FALSE(LevelGenerator::FindNextWord(s, tiny, 6, LevelParameters{}, false));
    EXPECT_EQ(LevelGenerator::GetFreePositions(tiny).size(), 2u);
}

TEST(LevelGeneratorSteps, GetParameterPrefersExactSizeThenOneWider) {
    auto tuning = [](Difficulty d, int x, int y, int marker) {
        LevelParameters p;
        p.difficulty = d;
        p.boardSize = {x, y};
        p.minAmountOfWords = marker;
        return p;
    };
    struct Case {
        std::vector<LevelParameters> tunings;
        int width, height, expected;
    };
    const Case cases[] = {
        {{tuning(Difficulty::Medium, 6, 5, 1), tuning(Difficulty::Medium, 5, 5, 2)}, 5, 5, 2},
        {{tuning(Difficulty::Medium, 7, 7, 1), tuning(Difficulty::Medium, 6, 5, 2)}, 5, 5, 2},
        {{tuning(Difficulty::Medium, 7, 7, 1), tuning(Difficulty::Medium, 6, 6, 2)}, 5, 5, 1},  // first match
        {{tuning(Difficulty::Easy, 5, 5, 1), tuning(Difficulty::Medium, 9, 9, 2)}, 5, 5, 2},    // the only one
    };
    for (const auto& c : cases) {
        GameDefinitions defs;
        defs.LevelParams = c.tunings;
        LevelGenerator::FillLevelParams(defs);
        EXPECT_EQ(LevelGenerator::GetParameter(Difficulty::Medium, c.width, c.height).minAmountOfWords, c.expected);
    }
    EXPECT_THROW(LevelGenerator::GetParameter(Difficulty::Hard, 5, 5), std::invalid_argument);
}

TEST(LevelParametersTest, NormalizeScalesDirectionWeightsToOneHundred) {
    LevelParameters p;
    p.directionProbability = {{Direction::Up, 10.f}, {Direction::Left, 30.f}};
    LogCapture log;
    p.NormalizeProbabilities();
    EXPECT_TRUE(log.Contains("Normalize values"));
    EXPECT_FLOAT_EQ(p.directionProbability[0].probability, 25.f);
    EXPECT_FLOAT_EQ(p.directionProbability[1].probability, 75.f);
    p.directionProbability = {{Direction::Up, 0.f}};
    p.NormalizeProbabilities();
    EXPECT_EQ(p.directionProbability[0].probability, 0.f);
}

TEST(LevelGeneratorBonus, CollectsTraceableWordsFromStartTilesOnly) {
    LevelDefinition level = CatDogOwl();
    // "cod" would need to enter dog's start tile, "ca" is too short; owl, dog, cat are hidden.
    const Dictionary dictionary = AllWordsOnly(LanguageCode::English, "cat\ndog\nowl\ndow\ndowl\ncod\nowog\nca");
    LevelGenerator::FindAllPossibleWords(level, {LanguageCode::English, LanguageCode::Swedish}, dictionary);
    ASSERT_EQ(level.allWords.size(), 1u);  // Swedish is not a language of the level
    EXPECT_EQ(level.allWords[0].code, LanguageCode::English);
    // Found from (0,0) first, then (0,1): owog, then dow and dowl.
    EXPECT_EQ(level.allWords[0].serializedTrie, "owog.####dow.l.####");

    // A second pass rebuilds the entry in place; only hidden words left gives an empty tree.
    LevelGenerator::FindAllPossibleWords(level, {LanguageCode::English},
                                         AllWordsOnly(LanguageCode::English, "cat\ndog\nowl"));
    ASSERT_EQ(level.allWords.size(), 1u);
    EXPECT_EQ(level.allWords[0].serializedTrie, "");
}

TEST(LevelGeneratorFixedWords, LaysGivenWordsAndVerifies) {
    GameDefinitions defs;
    defs.LevelParams = {LevelParameters{}};
    LevelDefinition level;
    LogCapture log;
    Random::Seed(2);
    EXPECT_TRUE(LevelGenerator::GenerateLevelWithWords(level, Difficulty::Easy, 3, 3, defs, {"Abc", "def", "ghi"},
                                                       LanguageCode::English, 0));
    EXPECT_TRUE(log.Contains("level is valid"));
    ASSERT_EQ(level.sequences.size(), 3u);
    EXPECT_EQ(level.sequences[0].GetWord(LanguageCode::English), "abc");
    for (const auto& s : level.sequences) EXPECT_EQ(s.positions.size(), 3u);

    // Two words cannot cover nine cells without holes: bounded, not endless.
    LevelDefinition impossible;
    EXPECT_FALSE(LevelGenerator::GenerateLevelWithWords(impossible, Difficulty::Easy, 3, 3, defs, {"abc", "def"},
                                                        LanguageCode::English, 0));
}

class LevelGeneratorFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        definitions_ = new GameDefinitions(LoadGameDefinitions(kFixtures + "game-definitions.json"));
        dictionary_ = new Dictionary(definitions_);
    }
    static void TearDownTestSuite() {
        delete dictionary_;
        delete definitions_;
    }

    static bool Generate(LevelDefinition& level, int seed, int width = 5, int height = 5) {
        Random::Seed(seed);
        return LevelGenerator::GenerateRandomLevel(level, Difficulty::Medium, width, height, *definitions_, 0, 0,
                                                   *dictionary_, false, kLanguages);
    }

    static inline const std::vector<LanguageCode> kLanguages = {LanguageCode::English, LanguageCode::Swedish};
    static inline GameDefinitions* definitions_ = nullptr;
    static inline Dictionary* dictionary_ = nullptr;
};

TEST_F(LevelGeneratorFixture, GeneratedLevelsVerifyInBothLanguagesWithCleanBonusWords) {
    size_t bonusTotal = 0;
    for (int seed = 1; seed <= 4; ++seed) {
        LevelDefinition level;
        ASSERT_TRUE(Generate(level, seed)) << "seed " << seed;
        const VerifyResult result = level.VerifyLevelWithResults();
        EXPECT_TRUE(result.valid) << result.word;
        EXPECT_EQ(level.Languages(), kLanguages);
        for (const LanguageCode code : kLanguages) {
            std::set<std::string> hidden;
            for (const auto& s : level.sequences) {
                const std::string& word = s.GetWord(code);
                EXPECT_EQ(word, ToLowerUnicode(word));
                EXPECT_EQ(CharCount(word), s.positions.size()) << word;
                hidden.insert(word);
            }
            if (code == LanguageCode::Swedish) {
                // Every Swedish fixture noun has å, ä or ö: one tile per letter, not per byte.
                for (const auto& word : hidden) EXPECT_NE(CharCount(word), word.size()) << word;
            }
            auto entry = std::find_if(level.allWords.begin(), level.allWords.end(),
                                      [&](const LevelWords& w) { return w.code == code; });
            ASSERT_NE(entry, level.allWords.end());
            for (const auto& bonus : entry->Trie().AllWords()) {
                const std::string text = U32ToUtf8(bonus);
                EXPECT_GE(bonus.size(), 3u);
                EXPECT_EQ(hidden.count(text), 0u) << text;
                EXPECT_TRUE(dictionary_->GetAllWords(code).FindWord(std::u32string_view(bonus))) << text;
                ++bonusTotal;
            }
        }
    }
    EXPECT_GT(bonusTotal, 0u);
}

TEST_F(LevelGeneratorFixture, SameSeedGivesTheSameLevel) {
    LevelDefinition a, b, c;
    ASSERT_TRUE(Generate(a, 42, 6, 6));
    ASSERT_TRUE(Generate(b, 42, 6, 6));
    ASSERT_TRUE(Generate(c, 43, 6, 6));
    EXPECT_EQ(LevelToJson(a), LevelToJson(b));
    EXPECT_NE(LevelToJson(a), LevelToJson(c));
}

TEST_F(LevelGeneratorFixture, RefillAndChangeWordKeepTheLayout) {
    LevelDefinition level;
    ASSERT_TRUE(Generate(level, 7));
    const LevelDefinition before = level;

    ASSERT_TRUE(LevelGenerator::FillLevelWithNewWords(level, level.difficulty, 5, 5, *definitions_, kLanguages,
                                                      *dictionary_, false));
    EXPECT_TRUE(level.VerifyLevelWithResults().valid);
    for (size_t i = 0; i < level.sequences.size(); ++i)
        EXPECT_EQ(level.sequences[i].positions, before.sequences[i].positions);

    const std::string old = level.sequences[0].GetWord(LanguageCode::English);
    ASSERT_TRUE(LevelGenerator::ChangeWord(level, level.difficulty, 5, 5, *definitions_, {LanguageCode::English}, old,
                                           *dictionary_));
    EXPECT_TRUE(level.VerifyLevelWithResults().valid);
    EXPECT_NE(level.sequences[0].GetWord(LanguageCode::English), old);
    EXPECT_EQ(level.sequences[0].GetWord(LanguageCode::English).size(), old.size());
}

TEST(LevelGeneratorFilling, FailuresLeaveTheLevelAsItWasAndWordsAreLowerCased) {
    LevelDefinition level = CatDogOwl();
    level.name = "L7";
    GameDefinitions defs;
    defs.LevelParams = {LevelParameters{}};
    defs.dictionaries = {DictionaryAsset{LanguageCode::English, "cat", std::nullopt, "cat\ndog\nowl", {}}};
    const Dictionary dictionary(&defs);
    const LevelDefinition before = level;
    LogCapture log;
    // The only candidate is "cat", which would make two paths spell it.
    EXPECT_FALSE(
        LevelGenerator::ChangeWord(level, Difficulty::Easy, 3, 3, defs, {LanguageCode::English}, "dog", dictionary));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level not finishedL7"));
    EXPECT_EQ(LevelToJson(level), LevelToJson(before));

    // No candidate of the path's length at all: the fill fails instead of keeping an empty word.
    LevelDefinition fill = CatDogOwl();
    defs.dictionaries[0].nouns = "ab\nabcd";
    const Dictionary noThrees(&defs);
    EXPECT_FALSE(
        LevelGenerator::FillLevelWithRandomWords(fill, defs.LevelParams[0], {LanguageCode::English}, noThrees, false));
    EXPECT_FALSE(LevelGenerator::FillLevelWithNewWords(fill, Difficulty::Easy, 3, 3, defs, {LanguageCode::English},
                                                       noThrees, false));
    EXPECT_EQ(fill.sequences[1].GetWord(LanguageCode::English), "dog");  // restored

    // Candidates keep their case in the lists; hidden words are stored lower-cased.
    LevelDefinition one;
    one.sequences.push_back(CatDogOwl().sequences[0]);
    defs.dictionaries = {DictionaryAsset{LanguageCode::Swedish, "ÅSA 0", std::nullopt, "åsa", {}}};
    const Dictionary upper(&defs);
    ASSERT_TRUE(
        LevelGenerator::FillLevelWithRandomWords(one, defs.LevelParams[0], {LanguageCode::Swedish}, upper, false));
    EXPECT_EQ(one.sequences[0].GetWord(LanguageCode::Swedish), "åsa");
}

}  // namespace
}  // namespace plimsy
