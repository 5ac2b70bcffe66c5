// Reviewed words and word families: what the files say, what they refuse, and that the
// generator never lets a reviewed word or two relatives into a level.
#include "LevelGeneration/WordRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/GameDefinitionsJson.h"
#include "LevelGeneration/LevelGenerator.h"
#include "LevelGeneration/Text.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

TEST(WordRulesTest, ReadsCommentsBlankLinesCarriageReturnsAndSharedMembers) {
    WordRules rules;
    rules.AddReviewed(
        "\xEF\xBB\xBF# word, action, tag, reason\n\nsud\tdrop\tnonstandard\tan abbreviation\r\n"
        "ciccia\tsensitive\tbody\tteasing\n",
        "reviewed.txt");
    rules.AddFamilies("# lemma groups\nvia vie\nzia  zio\tzie\nvie vite\n", "families.txt");

    ASSERT_NE(rules.Reviewed("sud"), nullptr);
    EXPECT_EQ(rules.Reviewed("sud")->action, "drop");
    EXPECT_EQ(rules.Reviewed("sud")->reason, "an abbreviation");  // the carriage return is not part of it
    EXPECT_EQ(rules.Reviewed("ciccia")->line, 4);
    EXPECT_FALSE(rules.IsReviewed("via"));
    EXPECT_EQ(rules.ReviewedCount(), 2u);

    EXPECT_EQ(rules.FamilyCount(), 3u);
    EXPECT_TRUE(rules.SameFamily("zio", "zie"));
    EXPECT_TRUE(rules.SameFamily("vie", "via"));
    EXPECT_TRUE(rules.SameFamily("vie", "vite"));
    // vie is in two families; that does not make their other members one family.
    EXPECT_FALSE(rules.SameFamily("via", "vite"));
    EXPECT_EQ(rules.Relatives("vie"), (std::vector<std::string>{"via", "vite"}));
    EXPECT_TRUE(rules.Relatives("sole").empty());
}

TEST(WordRulesTest, RefusesEveryMalformedLineWithFileAndLine) {
    struct Case {
        const char* what;
        bool families;
        std::string text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"too few fields", false, "# ok\nsud\tdrop\tnonstandard\n",
         "reviewed.txt:2: expected 4 fields separated by tabs"},
        {"spaces for tabs", false, "sud drop nonstandard abbreviation\n", "reviewed.txt:1: expected 4 fields"},
        {"unknown action", false, "sud\tremove\tx\ty\n",
         "reviewed.txt:1: unknown action \"remove\" (expected sensitive or drop)"},
        {"upper-case word", false, "Sud\tdrop\tx\ty\n", "reviewed.txt:1: the word \"Sud\" is not lower-case"},
        {"space in word", false, "sud \tdrop\tx\ty\n", "holds white space or a control character"},
        {"empty tag", false, "sud\tdrop\t\ty\n", "reviewed.txt:1: the tag of \"sud\" is empty"},
        {"empty reason", false, "sud\tdrop\tx\t \n", "the reason of \"sud\" is empty"},
        {"listed twice", false, "sud\tdrop\tx\ty\n\nsud\tsensitive\tx\ty\n",
         "reviewed.txt:3: \"sud\" is listed twice (first on line 1)"},
        {"invalid UTF-8", false, "ok\tdrop\tx\ty\nsu\xC3\tdrop\tx\ty\n", "reviewed.txt:2: not valid UTF-8"},
        {"lonely word", true, "via vie\nzia\n", "families.txt:2: a family needs at least two words"},
        {"word twice in a group", true, "via vie via\n", "families.txt:1: \"via\" is twice in the group"},
        {"upper-case member", true, "color Colour\n", "families.txt:1: the word \"Colour\" is not lower-case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WordRules rules;
        try {
            if (c.families) rules.AddFamilies(c.text, "families.txt");
            else rules.AddReviewed(c.text, "reviewed.txt");
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Through the authoring configuration: a listed file that is missing is no rule; one that is
// there must read, and its error names the field and the file.
TEST(WordRulesTest, GameDefinitionsReadTheFilesTheyNameWhenThere) {
    const fs::path dir = fs::temp_directory_path() / ("plimsy-wordrules-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "nouns.txt") << "sud 0\nvia 0\n";
    std::ofstream(dir / "all.txt") << "sud\nvia\n";
    std::ofstream(dir / "reviewed.txt") << "sud\tdrop\tnonstandard\tabbreviation\n";
    const std::string params = R"("LevelParams": [{"difficulty": 0}, {"difficulty": 1}, {"difficulty": 2}])";
    const auto defs = [&](const std::string& families) {
        return R"({"dictionaries": [{"language": "Italian", "nouns": "nouns.txt", "dictionaryAllWords": "all.txt",
                   "reviewed": "reviewed.txt", "families": ")" +
               families + R"("}], )" + params + "}";
    };

    const GameDefinitions ok = GameDefinitionsFromJson(defs("families.txt"), dir.string());
    EXPECT_TRUE(ok.dictionaries[0].rules.IsReviewed("sud"));
    EXPECT_EQ(ok.dictionaries[0].rules.FamilyCount(), 0u);  // families.txt is not there
    const Dictionary dictionary(&ok);
    EXPECT_EQ(dictionary.CandidateCount(3, LanguageCode::Italian, false), 1u);  // sud is out

    std::ofstream(dir / "families.txt") << "via\n";
    try {
        GameDefinitionsFromJson(defs("families.txt"), dir.string());
        ADD_FAILURE() << "a one-word family was accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("dictionaries[0].families"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("families.txt:1: a family needs at least two words"), std::string::npos)
            << e.what();
    }
    fs::remove_all(dir);
}

// Three rows of three on a 3 x 3 board; words of letters no other word shares, so every fill
// verifies and only the rules decide which words may stand together.
LevelDefinition ThreeRows() {
    LevelDefinition level;
    level.width = 3;
    level.height = 3;
    for (int row = 0; row < 3; ++row) {
        Sequence s;
        for (int x = 0; x < 3; ++x) s.positions.push_back({x, row});
        level.sequences.push_back(s);
    }
    return level;
}

TEST(WordRulesTest, GeneratorKeepsRelativesApartAndReviewedWordsOutEvenInTheFallback) {
    // 40 candidates take the graded draw; 12 are under 30, so every draw is the fallback that
    // ignores the banned list.
    for (const int poolSize : {40, 12}) {
        SCOPED_TRACE(poolSize);
        std::vector<std::string> words;
        std::string nouns, families, reviewed;
        for (int i = 0; i < poolSize; ++i) {
            std::string w;
            for (int k = 0; k < 3; ++k) AppendUtf8(w, static_cast<char32_t>(0x4E00 + i * 3 + k));
            words.push_back(w);
            nouns += w + " 0\n";
            if (i % 2 == 1) families += words[static_cast<size_t>(i - 1)] + " " + w + "\n";
        }
        reviewed = words[0] + "\tsensitive\tx\ty\n" + words[5] + "\tdrop\tx\ty\n";
        GameDefinitions defs;
        defs.LevelParams = {LevelParameters{}};
        DictionaryAsset asset;
        asset.nouns = nouns;
        asset.rules.AddReviewed(reviewed, "reviewed.txt");
        asset.rules.AddFamilies(families, "families.txt");
        defs.dictionaries = {asset};
        const Dictionary dictionary(&defs);

        int filled = 0;
        for (int seed = 1; seed <= 300; ++seed) {
            Random::Seed(seed);
            LevelDefinition level = ThreeRows();
            if (!LevelGenerator::FillLevelWithRandomWords(level, defs.LevelParams[0], {LanguageCode::English},
                                                          dictionary, false))
                continue;
            ++filled;
            std::vector<std::string> placed;
            for (const auto& s : level.sequences) placed.push_back(s.GetWord(LanguageCode::English));
            for (const auto& w : placed) {
                EXPECT_FALSE(asset.rules.IsReviewed(w)) << "seed " << seed;
                for (const auto& other : placed) EXPECT_FALSE(asset.rules.SameFamily(w, other)) << "seed " << seed;
            }
        }
        EXPECT_GT(filled, 250);
    }
}

}  // namespace
}  // namespace plimsy
