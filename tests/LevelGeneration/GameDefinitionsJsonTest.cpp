#include "LevelGeneration/GameDefinitionsJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace plimsy {
namespace {

namespace fs = std::filesystem;

const std::string kSource = PLIMSY_SOURCE_DIR;
const std::string kFixtures = kSource + "/tests/LevelGeneration/fixtures/generator/";
constexpr const char* kThreeDifficulties = R"([{"difficulty": 0}, {"difficulty": 1}, {"difficulty": 2}])";

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DataError& e) {
        return e.what();
    }
    return "(no error)";
}

fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("plimsy-gamedefs-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LevelParametersJson, ReadsEveryFieldAndRoundTrips) {
    const auto list = LevelParametersFromJson(R"({"LevelParams": [
        {"minAmountOfWords": 4, "maxAmountOfWords": 9, "minWordLength": 4, "maxWordLength": 8,
         "difficulty": "Hard", "boardSize": {"x": 7, "y": 6},
         "pickEasyWords": 0.1, "pickMediumWords": 0.3, "pickHardWords": 0.5,
         "lengthProbabilities": [{"length": 5, "percent": 0.5}],
         "startPosProbability": [{"length": 2, "percent": 0.25}, {"length": 7, "percent": 0.5}],
         "directionProbability": [{"direction": 2, "probability": 40}, {"direction": 6}]},
        {"difficulty": 0}, {"difficulty": 1}]})");
    ASSERT_EQ(list.size(), 3u);
    const LevelParameters& p = list[0];
    EXPECT_EQ(p.minAmountOfWords, 4);
    EXPECT_EQ(p.maxAmountOfWords, 9);
    EXPECT_EQ(p.minWordLength, 4);
    EXPECT_EQ(p.maxWordLength, 8);
    EXPECT_EQ(p.difficulty, Difficulty::Hard);
    EXPECT_EQ(p.boardSize, (GridPosition{7, 6}));
    EXPECT_FLOAT_EQ(p.pickHardWords, 0.5f);
    ASSERT_EQ(p.lengthProbabilities.size(), 1u);
    EXPECT_EQ(p.lengthProbabilities[0].length, 5);
    ASSERT_EQ(p.startPosProbability.size(), 2u);
    EXPECT_FLOAT_EQ(p.startPosProbability[1].percent, 0.5f);
    ASSERT_EQ(p.directionProbability.size(), 2u);
    EXPECT_EQ(p.directionProbability[1].direction, Direction::Left);
    EXPECT_FLOAT_EQ(p.directionProbability[1].probability, 12.5f);  // the constructor's weight

    // Missing fields keep the defaults.
    const LevelParameters& d = list[1];
    EXPECT_EQ(d.maxWordLength, 10);
    EXPECT_EQ(d.lengthProbabilities.size(), 3u);
    EXPECT_EQ(d.directionProbability.size(), 4u);

    const auto again = LevelParametersFromJson(LevelParametersToJson(list));
    EXPECT_EQ(LevelParametersToJson(again), LevelParametersToJson(list));
}

TEST(LevelParametersJson, BadInputNamesTheField) {
    struct Case {
        std::string text, expected;
    };
    auto with = [](const std::string& first) { return "[" + first + R"(, {"difficulty": 1}, {"difficulty": 2}])"; };
    const Case cases[] = {
        {"[{", "malformed JSON"},
        {"42", "expected an array"},
        {with(R"({"difficulty": 0, "minWordLength": "3"})"), "[0].minWordLength: expected an integer"},
        {with(R"({"difficulty": 0, "boardSize": [5, 5]})"), "[0].boardSize: expected an object"},
        {with(R"({"difficulty": 0, "boardSize": {"x": 2.5}})"), "[0].boardSize.x: expected an integer"},
        {with(R"({"difficulty": 0, "directionProbability": [{"direction": 9}]})"),
         "[0].directionProbability[0].direction: 9 is out of range 0..8"},
        {with(R"({"difficulty": 0, "lengthProbabilities": [{"length": 4, "percent": 1.5}]})"),
         "[0].lengthProbabilities[0].percent: out of range"},
        {with(R"({"difficulty": 0, "startPosProbability": [{"percent": 0.5}]})"),
         "[0].startPosProbability[0].length: missing"},
        {with(R"({"difficulty": "Brutal"})"), "[0].difficulty: unknown difficulty"},
        {with(R"({"difficulty": 0, "minWordLength": 6, "maxWordLength": 4})"), "[0].maxWordLength: is below"},
        {R"({"LevelParams": [{"difficulty": 0}, {"difficulty": 1}]})", "LevelParams: no tuning for difficulty Hard"},
    };
    for (const auto& c : cases)
        EXPECT_NE(ErrorOf([&] { LevelParametersFromJson(c.text); }).find(c.expected), std::string::npos)
            << c.text << "\n -> " << ErrorOf([&] { LevelParametersFromJson(c.text); });
}

TEST(GameDefinitionsJsonTest, LoadsListsRelativeToTheFileIncludingGzip) {
    const GameDefinitions defs = LoadGameDefinitions(kFixtures + "game-definitions.json");
    ASSERT_EQ(defs.dictionaries.size(), 2u);
    ASSERT_EQ(defs.LevelParams.size(), 3u);
    const DictionaryAsset* sv = defs.GetDictionaryWithCode(LanguageCode::Swedish);
    ASSERT_NE(sv, nullptr);
    EXPECT_NE(sv->dictionaryAllWords.find("\nväg\n"), std::string::npos);  // from the .gz list
    EXPECT_FALSE(sv->nounsSet2.has_value());

    const GameDefinitions onlySv = LoadGameDefinitions(kFixtures + "game-definitions.json",
                                                       OnlyLanguages({LanguageCode::Swedish}));
    ASSERT_EQ(onlySv.dictionaries.size(), 1u);
    EXPECT_EQ(onlySv.dictionaries[0].language, LanguageCode::Swedish);

    // A tool that brings its own all-words list leaves that file unread.
    const GameDefinitions noAll = LoadGameDefinitions(kFixtures + "game-definitions.json",
                                                      [](LanguageCode, std::string_view field) {
                                                          return field == "nouns";
                                                      });
    ASSERT_EQ(noAll.dictionaries.size(), 2u);
    EXPECT_TRUE(noAll.dictionaries[0].dictionaryAllWords.empty());
    EXPECT_FALSE(noAll.dictionaries[0].nouns.empty());
}

TEST(GameDefinitionsJsonTest, TuningsFromASeparateFileAndFileErrors) {
    const fs::path dir = FreshDir("files");
    Write(dir / "lists/en.txt", "tree 1\n");
    Write(dir / "tunings/t.json", kThreeDifficulties);
    Write(dir / "defs.json", R"({"dictionaries": [{"language": 0, "nouns": "lists/en.txt",
        "nounsSet2": "lists/en.txt", "dictionaryAllWords": "lists/en.txt"}], "levelParamsFile": "tunings/t.json"})");
    const GameDefinitions defs = LoadGameDefinitions((dir / "defs.json").string());
    EXPECT_EQ(defs.LevelParams.size(), 3u);
    ASSERT_TRUE(defs.dictionaries[0].nounsSet2.has_value());
    EXPECT_EQ(*defs.dictionaries[0].nounsSet2, "tree 1\n");

    struct Case {
        std::string json, expected;
    };
    const std::string params = std::string(R"("LevelParams": )") + kThreeDifficulties;
    const Case cases[] = {
        {R"({"dictionaries": [{"language": 0, "nouns": "lists/missing.txt", "dictionaryAllWords": "lists/en.txt"}], )" +
             params + "}",
         "dictionaries[0].nouns: " + (dir / "lists/missing.txt").string() + ": cannot open"},
        {R"({"dictionaries": [{"language": 0, "nouns": "lists/en.txt"}], )" + params + "}",
         "dictionaries[0].dictionaryAllWords: missing"},
        {R"({"dictionaries": [{"language": 9, "nouns": "a", "dictionaryAllWords": "b"}], )" + params + "}",
         "dictionaries[0].language: 9 is out of range"},
        {R"({"dictionaries": [{"language": 0, "nouns": "lists/en.txt", "dictionaryAllWords": "lists/en.txt"},
             {"language": "English", "nouns": "lists/en.txt", "dictionaryAllWords": "lists/en.txt"}], )" +
             params + "}",
         "dictionaries[1].language: English is listed twice"},
        {R"({"dictionaries": [], "levelParamsFile": "tunings/none.json"})", "levelParamsFile: "},
        {R"({"dictionaries": []})", "LevelParams: missing"},
        {R"({"dictionaries": [], "levelParamsFile": "tunings/t.json", )" + params + "}", "not both"},
    };
    for (const auto& c : cases) {
        Write(dir / "bad.json", c.json);
        const std::string error = ErrorOf([&] { LoadGameDefinitions((dir / "bad.json").string()); });
        EXPECT_EQ(error.rfind((dir / "bad.json").string() + ": ", 0), 0u) << error;  // names the file first
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n -> " << error;
    }
    EXPECT_NE(ErrorOf([&] { LoadGameDefinitions((dir / "absent.json").string()); }).find("absent.json"),
              std::string::npos);
}

TEST(GameDefinitionsJsonTest, ShippedAuthoringDataIsWellFormed) {
    const auto tunings = LoadLevelParametersFile(kSource + "/data/authoring/tunings.json");
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard})
        for (const int side : {3, 5, 7, 10})
            EXPECT_TRUE(std::any_of(tunings.begin(), tunings.end(),
                                    [&](const LevelParameters& p) {
                                        return p.difficulty == d && p.boardSize == GridPosition{side, side};
                                    }))
                << DifficultyName(d) << " " << side;

    // Shape only: the word lists are built separately and may be absent here.
    const GameDefinitions none = LoadGameDefinitions(kSource + "/data/authoring/game-definitions.json",
                                                     [](LanguageCode, std::string_view) { return false; });
    EXPECT_FALSE(none.LevelParams.empty());
    std::ifstream in(kSource + "/data/authoring/game-definitions.json");
    const auto raw = nlohmann::json::parse(in);
    std::set<int> languages;
    for (const auto& entry : raw["dictionaries"]) languages.insert(entry["language"].get<int>());
    EXPECT_EQ(languages.size(), static_cast<size_t>(kLanguageCount));
}

}  // namespace
}  // namespace plimsy
