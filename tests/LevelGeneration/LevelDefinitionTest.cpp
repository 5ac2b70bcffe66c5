#include <gtest/gtest.h>

#include "LevelGeneration/LevelDefinition.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

Sequence Seq(std::vector<Word> words, std::vector<GridPosition> positions) {
    Sequence s;
    s.words = std::move(words);
    s.positions = std::move(positions);
    return s;
}

LevelDefinition Level(int w, int h, std::vector<Sequence> seqs) {
    LevelDefinition level;
    level.width = w;
    level.height = h;
    level.sequences = std::move(seqs);
    return level;
}

TEST(LevelDefinition, GridPlacesLettersAndLeavesHoles) {
    // Two words covering 8 of 9 cells leave exactly the centre empty.
    LevelDefinition level = Level(3, 3,
                                  {Seq({{LanguageCode::English, "cat"}}, {{0, 0}, {1, 0}, {2, 0}}),
                                   Seq({{LanguageCode::English, "horse"}}, {{2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})});
    const Grid grid = level.GetGrid(LanguageCode::English);
    int holes = 0;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) holes += grid.At(x, y) == nullptr;
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(grid.At(1, 1), nullptr);
    ASSERT_NE(grid.At(0, 1), nullptr);
    EXPECT_EQ(grid.At(0, 1)->Letter, "e");
    EXPECT_EQ(grid.At(0, 1)->OrderInSequence, 4);
    EXPECT_TRUE(grid.At(2, 1)->StartTile);
    EXPECT_FALSE(grid.At(2, 2)->StartTile);
    EXPECT_EQ(grid.At(2, 2)->x, 2);
    EXPECT_EQ(grid.At(2, 2)->y, 2);
}

TEST(LevelDefinition, MultiByteLettersAreOneTileEach) {
    LevelDefinition level =
        Level(3, 1, {Seq({{LanguageCode::Swedish, "ålö"}, {LanguageCode::German, "fuß"}}, {{0, 0}, {1, 0}, {2, 0}})});
    const Grid sv = level.GetGrid(LanguageCode::Swedish);
    EXPECT_EQ(sv.At(0, 0)->Letter, "å");
    EXPECT_EQ(sv.At(2, 0)->Letter, "ö");
    EXPECT_EQ(level.GetGrid(LanguageCode::German).At(2, 0)->Letter, "ß");
}

TEST(LevelDefinition, ShortWordLeavesEmptyLetters) {
    LevelDefinition level = Level(4, 1, {Seq({{LanguageCode::English, "ca"}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}})});
    const Grid grid = level.GetGrid(LanguageCode::English);
    ASSERT_NE(grid.At(3, 0), nullptr);
    EXPECT_EQ(grid.At(2, 0)->Letter, "");
    EXPECT_EQ(grid.At(3, 0)->Letter, "");
}

TEST(Sequence, WordAccessors) {
    Sequence s;
    EXPECT_EQ(s.DefaultWord(), "");
    s.AddWord(LanguageCode::Swedish, "katt");
    s.AddWord(LanguageCode::French, "chat");
    s.defaultLanguage = LanguageCode::English;  // no English word: falls back to the first
    EXPECT_EQ(s.DefaultWord(), "katt");
    s.defaultLanguage = LanguageCode::French;
    EXPECT_EQ(s.DefaultWord(), "chat");
    s.AddWord(LanguageCode::Swedish, "hund");  // replaces in place
    ASSERT_EQ(s.words.size(), 2u);
    EXPECT_EQ(s.words[0].word, "hund");
    s.ClearWords(LanguageCode::French);
    EXPECT_EQ(s.words.size(), 2u);
    EXPECT_EQ(s.GetWord(LanguageCode::French), "");
    EXPECT_EQ(s.GetWord(LanguageCode::German), "");

    LevelDefinition level;
    level.sequences.push_back(s);
    EXPECT_TRUE(level.IsLanguageSupported(LanguageCode::French));  // entry exists, text empty
    EXPECT_FALSE(level.IsLanguageSupported(LanguageCode::German));
    level.SetSelectedLanguage(LanguageCode::Swedish);
    EXPECT_EQ(level.sequences[0].defaultLanguage, LanguageCode::Swedish);
}

TEST(Tile, EqualityIsByCell) {
    EXPECT_TRUE(Tile("a", 0, {1, 2}).Equals(Tile("b", 3, {1, 2})));
    EXPECT_FALSE(Tile("a", 0, {1, 2}).Equals(Tile("a", 0, {2, 1})));
    EXPECT_TRUE(Tile("a", 0, {0, 0}).StartTile);
    EXPECT_FALSE(Tile("a", 1, {0, 0}).StartTile);
}

TEST(LevelDefinition, DuplicateWordsFailBothWays) {
    LevelDefinition level = Level(3, 2,
                                  {Seq({{LanguageCode::English, "cat"}}, {{0, 0}, {1, 0}, {2, 0}}),
                                   Seq({{LanguageCode::English, "cat"}}, {{0, 1}, {1, 1}, {2, 1}})});
    VerifyResult r = level.VerifyLevelWithResults(LanguageCode::English, true);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.word, "cat");
    EXPECT_EQ(r.language, LanguageCode::English);
    // Without the duplicate check the copies are found along each other's paths: still invalid.
    EXPECT_FALSE(level.VerifyLevelWithResults(LanguageCode::English, false).valid);
}

TEST(LevelDefinition, WordTraceableAcrossAnotherWordIsInvalid) {
    //  y=1: c a t      "cat" from (0,1) along the top row
    //  y=0: t o p      "pot" from (2,0) leftwards
    LevelDefinition level = Level(3, 2,
                                  {Seq({{LanguageCode::English, "cat"}}, {{0, 1}, {1, 1}, {2, 1}}),
                                   Seq({{LanguageCode::English, "pot"}}, {{2, 0}, {1, 0}, {0, 0}})});
    // Own cells only: valid.
    EXPECT_TRUE(level.VerifyLevelWithResults(LanguageCode::English, true).valid);
    // With "ate" below, "cat" can also end on the t of "ate": c(0,1) a(1,1) t(1,0).
    level.sequences[1].AddWord(LanguageCode::English, "ate");
    VerifyResult r = level.VerifyLevelWithResults(LanguageCode::English, true);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.word, "cat");
}

TEST(LevelDefinition, SeveralOrdersOverOwnCellsStayValid) {
    // a b / a b round a 2 x 2 square: two orders from the start, both on the word's own cells.
    LevelDefinition level = Level(2, 2, {Seq({{LanguageCode::English, "abab"}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}})});
    EXPECT_TRUE(level.VerifyLevel());
}

TEST(LevelDefinition, VerifyChecksEveryLanguageInOrder) {
    LevelDefinition level =
        Level(3, 2,
              {Seq({{LanguageCode::English, "cat"}, {LanguageCode::Swedish, "år"}}, {{0, 0}, {1, 0}, {2, 0}}),
               Seq({{LanguageCode::English, "dog"}, {LanguageCode::Swedish, ""}}, {{0, 1}, {1, 1}, {2, 1}})});
    VerifyResult r = level.VerifyLevelWithResults();
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.word, "");
    EXPECT_EQ(r.language, LanguageCode::Swedish);
    level.sequences[1].AddWord(LanguageCode::Swedish, "båt");
    level.sequences[0].AddWord(LanguageCode::Swedish, "öga");
    LogCapture log;
    EXPECT_TRUE(level.VerifyLevel());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Valid!"));
}

TEST(LevelDefinition, ToStringDrawsRowsTopDown) {
    LevelDefinition level = Level(2, 2, {Seq({{LanguageCode::English, "abc"}}, {{0, 0}, {1, 0}, {1, 1}})});
    EXPECT_EQ(level.ToString(),
              "Level Definition: \n"
              " [ ]  [c] \n"
              "<color=red> [a] </color> [b] \n"
              "\nwords needed: 1\nignored probability: False\n");
}

TEST(LevelDefinition, DailyDateParsesIsoAndFallsBackToMin) {
    LevelDefinition level;
    EXPECT_TRUE(level.DailyDate().IsMin());
    level.dailyDate = "2027-02-28";
    EXPECT_EQ(level.DailyDate(), DateTime::FromParts(2027, 2, 28));
    level.dailyDate = "2027-02-30";
    EXPECT_TRUE(level.DailyDate().IsMin());
}

TEST(LevelDefinition, BonusTreeOfSelectedLanguage) {
    LevelDefinition level;
    LevelWords sv;
    sv.code = LanguageCode::Swedish;
    sv.CreateTrie({"båt", "bår"});
    level.allWords.push_back(sv);
    level.selectedLanguage = LanguageCode::English;
    EXPECT_FALSE(level.AllWordTries().FindWord(std::string_view("båt")));
    level.selectedLanguage = LanguageCode::Swedish;
    EXPECT_TRUE(level.AllWordTries().FindWord(std::string_view("bår")));
    // A copy carries the text and rebuilds its own tree.
    LevelDefinition copy = level;
    EXPECT_TRUE(copy.AllWordTries().FindWord(std::string_view("båt")));
}

}  // namespace
}  // namespace plimsy
