// Batch generation and the word edits on the small generator word lists of the level
// generation tests (English and Swedish, a few hundred candidates each).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>

#include "LevelGeneration/catalogue/AuthoringFiles.h"
#include "LevelGeneration/catalogue/LevelBatchGeneration.h"
#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/catalogue/LevelWordEdits.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

const std::string kLists = std::string(PLIMSY_SOURCE_DIR) + "/tests/LevelGeneration/fixtures/generator";

WordListChoice Lists(std::vector<LanguageCode> languages = {LanguageCode::English, LanguageCode::Swedish}) {
    WordListChoice choice;
    choice.definitionsPath = kLists + "/game-definitions.json";
    choice.languages = std::move(languages);
    return choice;
}

LevelBatchOptions Batch() {
    LevelBatchOptions o;
    o.words = Lists();
    o.size = {4, 4};
    o.difficulty = Difficulty::Easy;
    o.count = 3;
    o.seed = 7;
    o.firstId = 100;
    return o;
}

std::vector<GridPosition> Layout(const LevelDefinition& level) {
    std::vector<GridPosition> cells;
    for (const auto& s : level.sequences) cells.insert(cells.end(), s.positions.begin(), s.positions.end());
    return cells;
}

TEST(LevelBatchGenerationTest, LevelsVerifyInEveryLanguageAndFollowTheSeed) {
    const LevelBatchResult first = GenerateLevelBatch(Batch());
    ASSERT_TRUE(first.Ok()) << first.error.value_or(first.stopped.value_or(""));
    ASSERT_EQ(first.levels.size(), 3u);
    for (size_t i = 0; i < first.levels.size(); ++i) {
        const BatchLevel& made = first.levels[i];
        EXPECT_EQ(made.id, 100 + static_cast<int>(i));
        ASSERT_TRUE(made.level);
        EXPECT_TRUE(made.level->VerifyLevelWithResults().valid) << made.id;
        EXPECT_EQ(made.level->Languages(), (std::vector<LanguageCode>{LanguageCode::English, LanguageCode::Swedish}));
        EXPECT_EQ(made.bonusWords.size(), 2u);
        EXPECT_EQ(made.sequences, made.level->sequences.size());
    }

    const fs::path out = fs::temp_directory_path() / ("plimsy-batch-" + std::to_string(getpid()));
    fs::remove_all(out);
    LevelBatchOptions written = Batch();
    written.outputDir = out.string();
    size_t progress = 0;
    written.onProgress = [&](size_t made, size_t count) {
        EXPECT_EQ(made, ++progress);
        EXPECT_EQ(count, 3u);
    };
    const LevelBatchResult again = GenerateLevelBatch(written);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(progress, 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(again.levels[i].level);
        EXPECT_EQ(LevelToJson(LoadLevelFile(again.levels[i].file)), LevelToJson(*first.levels[i].level)) << i;
    }
    fs::remove_all(out);
}

// 3 x 3 boards make three-letter words in most layouts; the allowance holds the batch to it
// on average, and the spread keeps one word from piling up across the batch.
TEST(LevelBatchGenerationTest, ThreeLetterAllowanceAndSpreadHoldOverTheBatch) {
    auto threeLetter = [](const LevelBatchResult& r) {
        size_t n = 0;
        for (const BatchLevel& made : r.levels)
            for (const auto& s : made.level->sequences) n += s.positions.size() == 3 ? 1 : 0;
        return n;
    };
    auto mostUses = [](const LevelBatchResult& r) {
        std::map<std::string, size_t> uses;
        size_t most = 0;
        for (const BatchLevel& made : r.levels)
            for (const auto& s : made.level->sequences) most = std::max(most, ++uses[s.GetWord(LanguageCode::English)]);
        return most;
    };
    LevelBatchOptions o = Batch();
    o.words = Lists({LanguageCode::English});
    o.size = {3, 3};
    o.count = 30;
    const LevelBatchResult free = GenerateLevelBatch(o);
    ASSERT_TRUE(free.Ok());
    o.threeLetterPlaces = 0.3;
    o.spread = 1.0;
    const LevelBatchResult held = GenerateLevelBatch(o);
    ASSERT_TRUE(held.Ok()) << held.error.value_or(held.stopped.value_or(""));
    EXPECT_GT(threeLetter(free), 15u);
    EXPECT_LE(threeLetter(held), 9u);
    EXPECT_LT(mostUses(held), mostUses(free));
    for (const BatchLevel& made : held.levels) EXPECT_TRUE(made.level->VerifyLevelWithResults().valid) << made.id;
    // Every 3 x 3 layout has three-letter paths: an allowance below that goes over, never stops.
    o.threeLetterPlaces = 0.01;
    o.count = 3;
    const LevelBatchResult tight = GenerateLevelBatch(o);
    ASSERT_TRUE(tight.Ok()) << tight.error.value_or(tight.stopped.value_or(""));
    EXPECT_EQ(tight.levels.size(), 3u);
}

TEST(LevelBatchGenerationTest, ListsAreChosenPerLanguageAndBadChoicesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(LevelBatchOptions&)> choose;
        const char* message;  // empty: the batch is made
    };
    const std::vector<Case> cases = {
        {"a language given entirely by replacement files",
         [](auto& o) {
             o.words.languages = {LanguageCode::Danish};
             o.words.candidateFiles[LanguageCode::Danish] = kLists + "/en-nouns.txt";
             o.words.allWordsFiles[LanguageCode::Danish] = kLists + "/en-allwords.txt";
         },
         ""},
        {"a language without lists", [](auto& o) { o.words.languages = {LanguageCode::Danish}; },
         "no word lists for Danish"},
        {"a missing replacement", [](auto& o) { o.words.candidateFiles[LanguageCode::English] = kLists + "/none.txt"; },
         "none.txt"},
        {"no second list", [](auto& o) { o.words.secondList = SecondListUse::Required; },
         "English has no nounsSet2 list"},
        {"board too big",
         [](auto& o) {
             o.size = {17, 4};
         },
         "each side must be between 3 and 16"},
        {"no levels", [](auto& o) { o.count = 0; }, "the count must be at least 1"},
    };
    for (const Case& c : cases) {
        LevelBatchOptions options = Batch();
        options.count = 1;
        c.choose(options);
        const LevelBatchResult result = GenerateLevelBatch(options);
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(result.Ok()) << c.what << ": " << result.error.value_or(result.stopped.value_or(""));
            EXPECT_EQ(result.levels.at(0).level->Languages(), options.words.languages) << c.what;
            continue;
        }
        ASSERT_TRUE(result.error) << c.what;
        EXPECT_NE(result.error->find(c.message), std::string::npos) << c.what << ": " << *result.error;
    }
}

TEST(LevelWordEditsTest, EditsKeepTheLayoutAndChangeOnlyTheLanguagesHoldingTheWord) {
    LevelBatchOptions one = Batch();
    one.count = 1;
    const LevelDefinition made = *GenerateLevelBatch(one).levels.at(0).level;

    LevelDefinition refilled = made;
    Random::Seed(3);
    const LevelEditResult refill = RefillLevel(refilled, Lists({}), "level.json");
    ASSERT_TRUE(refill.Ok()) << refill.error.value_or(refill.unchanged.value_or(""));
    EXPECT_EQ(Layout(refilled), Layout(made));
    EXPECT_NE(LevelToJson(refilled), LevelToJson(made));
    EXPECT_TRUE(refilled.VerifyLevelWithResults().valid);

    LevelDefinition changed = made;
    const std::string english = made.sequences[0].GetWord(LanguageCode::English);
    std::string capitalised = english;
    capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
    const LevelEditResult change = ChangeHiddenWord(changed, capitalised, Lists({}), "level.json");
    ASSERT_TRUE(change.Ok()) << change.error.value_or(change.unchanged.value_or(""));
    EXPECT_EQ(Layout(changed), Layout(made));
    EXPECT_NE(changed.sequences[0].GetWord(LanguageCode::English), english);
    for (size_t i = 0; i < made.sequences.size(); ++i)
        EXPECT_EQ(changed.sequences[i].GetWord(LanguageCode::Swedish), made.sequences[i].GetWord(LanguageCode::Swedish))
            << i;

    LevelDefinition untouched = made;
    const LevelEditResult missing = ChangeHiddenWord(untouched, "nosuchword", Lists({}), "level.json");
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(*missing.error, "level.json: no hidden word \"nosuchword\"");
    EXPECT_EQ(LevelToJson(untouched), LevelToJson(made));
}

}  // namespace
}  // namespace plimsy
