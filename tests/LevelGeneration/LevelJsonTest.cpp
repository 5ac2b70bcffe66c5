#include <gtest/gtest.h>

#include "LevelGeneration/LevelJson.h"

namespace plimsy {
namespace {

TEST(LevelJson, RoundTripKeepsEveryStoredField) {
    LevelDefinition level;
    level.name = "core-5x5-0001";
    level.Id = 4711;
    level.width = 4;
    level.height = 1;
    level.seed = 99;
    level.difficulty = Difficulty::Hard;
    level.gameModeType = GameModeType::Daily;
    Sequence s;
    s.words = {{LanguageCode::English, "boat"}, {LanguageCode::Swedish, "båt"}};
    s.positions = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    s.ignoredProbability = true;
    s.defaultLanguage = LanguageCode::Swedish;
    level.sequences.push_back(s);
    LevelWords lw;
    lw.code = LanguageCode::English;
    lw.serializedTrie = "ant.s.##d.###";
    level.allWords.push_back(lw);
    level.selectedLanguage = LanguageCode::Swedish;
    level.useAsRandomLevel = false;
    level.showHint = true;
    level.nounSetUsed = 1;
    level.dailyDate = "2027-01-31";
    level.dailySize = DailyLevelSize::Big;

    const LevelDefinition back = LevelFromJson(LevelToJson(level));
    EXPECT_EQ(LevelToJson(back), LevelToJson(level));
    EXPECT_EQ(back.name, "core-5x5-0001");
    EXPECT_EQ(back.sequences[0].words[1].word, "båt");
    EXPECT_EQ(back.sequences[0].positions[3], (GridPosition{3, 0}));
    EXPECT_EQ(back.allWords[0].serializedTrie, "ant.s.##d.###");
    EXPECT_EQ(back.dailySize, DailyLevelSize::Big);
    EXPECT_EQ(LevelToJson(level).find("color"), std::string::npos);
}

TEST(LevelJson, MissingFieldsTakeDefaultsAndUnknownFieldsAreIgnored) {
    const LevelDefinition level = LevelFromJson(R"({"sequences":[{"positions":[{"x":1}]}],"future":{"a":[1,2]}})");
    EXPECT_EQ(level.width, 3);
    EXPECT_EQ(level.height, 3);
    EXPECT_TRUE(level.useAsRandomLevel);
    EXPECT_FALSE(level.showHint);
    EXPECT_EQ(level.sequences[0].positions[0], (GridPosition{1, 0}));
}

TEST(LevelJson, BadInputIsRefusedWithWhere) {
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {"{", "malformed JSON"},
        {"[]", "level: expected an object"},
        {R"({"width":"3"})", "level.width: expected an integer"},
        {R"({"difficulty":7})", "level.difficulty: value 7 is out of range 0-2"},
        {R"({"sequences":[{"words":[{"code":9,"word":"x"}]}]})", "level.sequences[0].words[0].code"},
        {R"({"sequences":[{"positions":[[0,0]]}]})", "level.sequences[0].positions[0]: expected an object"},
        {R"({"width":3000000000})", "level.width: number out of range"},
        {R"({"showHint":1})", "level.showHint: expected true or false"},
        {R"({"width":3,"height":3,"width":4})", "top level: the key \"width\" appears twice"},
        {R"({"sequences":[{"words":[1,[2],{}]},{"positions":[{"x":1},{"y":0,"x":1,"y":2}]}]})",
         "sequences[1].positions[1]: the key \"y\" appears twice"},
    };
    for (const Case& c : cases) {
        try {
            LevelFromJson(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.json << " -> " << e.what();
        }
    }
    EXPECT_THROW(LevelFromJson(std::string(100000, '[')), DataError);
}

TEST(LevelJson, ShapeProblemsAreNamed) {
    auto level = [](std::vector<std::vector<GridPosition>> paths, int w = 3, int h = 3) {
        LevelDefinition l;
        l.width = w;
        l.height = h;
        for (auto& p : paths) {
            Sequence s;
            s.words = {{LanguageCode::English, "abc"}};
            s.positions = p;
            l.sequences.push_back(s);
        }
        return l;
    };
    auto dated = [&](const char* date) {
        LevelDefinition l = level({{{0, 0}, {1, 0}, {2, 0}}});
        l.dailyDate = date;
        return l;
    };
    struct Case {
        LevelDefinition level;
        const char* expect;
    } cases[] = {
        {level({}), "no sequences"},
        {level({{}}), "has no positions"},
        {level({{{0, 0}, {1, 0}, {3, 0}}}), "lies off the 3 x 3 board"},
        {level({{{0, 0}, {1, 0}, {0, 0}}}), "repeats"},
        {level({{{0, 0}, {1, 1}, {2, 1}}}), "are not straight neighbours"},
        {level({{{0, 0}, {1, 0}, {2, 0}}, {{2, 1}, {2, 0}, {1, 1}}}), "share the cell (2, 0)"},
        {level({{{0, 0}}}, 0, 3), "board size"},
        {level({{{0, 0}, {1, 0}}}), "sequences[0].words[0].word \"abc\": 3 letters for a path of 2 cells"},
        {level({{{0, 0}, {1, 0}, {2, 0}, {2, 1}}}), "3 letters for a path of 4 cells"},
        {dated("2023-02-30"), "dailyDate \"2023-02-30\": not a date (yyyy-MM-dd)"},
        {dated("2023-2-3"), "not a date"},
    };
    for (const Case& c : cases) {
        auto problem = CheckLevelShape(c.level);
        ASSERT_TRUE(problem.has_value()) << c.expect;
        EXPECT_NE(problem->find(c.expect), std::string::npos) << *problem;
    }
    EXPECT_FALSE(CheckLevelShape(level({{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}})).has_value());
    EXPECT_FALSE(CheckLevelShape(dated("2024-02-29")).has_value());
}

}  // namespace
}  // namespace plimsy
