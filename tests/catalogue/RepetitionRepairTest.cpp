// The catalogue build's repetition repair on a handful of 3 x 3 levels: one word hidden in
// every level is brought down to its cap with words that keep each board valid.
#include "LevelGeneration/catalogue/RepetitionRepair.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "LevelGeneration/Text.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

// Three letters no other word of the test shares, so any three of them make a valid level.
std::string Word(int n) {
    std::string w;
    for (int k = 0; k < 3; ++k) AppendUtf8(w, static_cast<char32_t>(0x4E00 + n * 3 + k));
    return w;
}

LevelDefinition Rows(int32_t id, const std::vector<std::string>& words) {
    LevelDefinition level;
    level.Id = id;
    level.width = 3;
    level.height = 3;
    for (int row = 0; row < 3; ++row) {
        Sequence s;
        for (int x = 0; x < 3; ++x) s.positions.push_back({x, row});
        s.AddWord(LanguageCode::English, words[static_cast<size_t>(row)]);
        level.sequences.push_back(s);
    }
    return level;
}

TEST(RepetitionRepairTest, BringsAnOverusedWordToItsCapKeepingBoardsAndFamiliesRight) {
    const fs::path dir = fs::temp_directory_path() / ("plimsy-repair-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // 40 candidates: word 0 is in every level, words 1-20 once each, 21-39 unused.
    std::string nouns;
    for (int n = 0; n < 40; ++n) nouns += Word(n) + " " + std::to_string(n % 3) + "\n";
    std::ofstream(dir / "nouns.txt") << nouns;
    std::ofstream(dir / "all.txt") << nouns;
    std::ofstream(dir / "game-definitions.json")
        << R"({"dictionaries": [{"language": 0, "nouns": "nouns.txt", "dictionaryAllWords": "all.txt"}],
              "LevelParams": [{"difficulty": 0}, {"difficulty": 1}, {"difficulty": 2}]})";

    std::vector<LevelDefinition> levels;
    for (int i = 0; i < 10; ++i) levels.push_back(Rows(100 + i, {Word(0), Word(1 + 2 * i), Word(2 + 2 * i)}));
    RepetitionRepairInput input;
    for (auto& l : levels) input.levels.push_back(&l);
    input.fixedIds = {100};
    input.pools.counts[LanguageCode::English][3] = 40;
    // Each unused candidate is a relative of a word of the level the repair reaches first
    // (the newest): it must look past all of them there.
    for (int n = 21; n < 40; ++n)
        input.rules[LanguageCode::English].AddFamilies(Word(n) + " " + Word(19) + "\n", "families.txt");
    input.definitionsPath = (dir / "game-definitions.json").string();

    // 30 uses over 40 candidates: the cap is the floor, 3.
    const RepetitionRepairResult result = RepairRepetition(input);
    EXPECT_EQ(result.wordsOverCap, 1u);
    EXPECT_EQ(result.wordsReplaced, 7u);
    EXPECT_TRUE(result.unrepaired.empty());

    std::map<std::string, int> uses;
    for (const LevelDefinition& l : levels) {
        std::vector<std::string> words;
        for (const auto& s : l.sequences) words.push_back(s.GetWord(LanguageCode::English));
        for (const auto& w : words) ++uses[w];
        EXPECT_TRUE(l.VerifyLevelWithResults().valid) << l.Id;
        EXPECT_TRUE(FamilyPairs(words, input.rules[LanguageCode::English]).empty()) << l.Id;
        ASSERT_EQ(l.allWords.size(), l.Id >= 103 ? 1u : 0u) << "only repaired levels get their bonus words again";
    }
    EXPECT_EQ(uses[Word(0)], 3);
    EXPECT_EQ(levels[0].sequences[0].GetWord(LanguageCode::English), Word(0));  // the fixed level keeps it
    for (const auto& [word, n] : uses) EXPECT_LE(n, 3) << word;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace plimsy
