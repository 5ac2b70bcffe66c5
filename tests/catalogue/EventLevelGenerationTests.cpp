// Event levels from a tiny event definition: one English list of three-letter words, the
// shipped generator tunings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "LevelGeneration/catalogue/AuthoringFiles.h"
#include "LevelGeneration/catalogue/EventLevelGeneration.h"
#include "LevelGeneration/LevelJson.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

const char* const kWords[] = {"ant", "bee", "bun", "cup", "jam", "pie", "tea", "fig", "hat", "sun",
                              "egg", "ham", "nut", "pea", "yam", "bag", "rug", "fly", "owl", "cod"};

class EventFixture {
public:
    EventFixture() : folder_(fs::temp_directory_path() / ("plimsy-event-levels-" + std::to_string(getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(fs::path(PLIMSY_SOURCE_DIR) / "data/authoring/tunings.json", folder_ / "tunings.json");
        std::ofstream list(folder_ / "small.txt"), all(folder_ / "allwords.txt");
        for (const char* w : kWords) {
            list << w << " 0\n";
            all << w << "\n";
        }
        all << "bat\ncat\ntan\n";
        std::ofstream(folder_ / "definition.json") << R"({
          "dictionaries": [{"language": 0, "nouns": "small.txt", "dictionaryAllWords": "allwords.txt"}],
          "levelParamsFile": "tunings.json",
          "eventLevels": [{"language": 0, "firstLevel": "small.txt"}]})";
    }
    ~EventFixture() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    EventLevelOptions Options() const {
        EventLevelOptions o;
        o.definitionPath = (folder_ / "definition.json").string();
        o.size = {3, 4};
        o.difficulty = Difficulty::Easy;
        o.count = 3;
        o.seed = 7;
        o.firstId = 500;
        return o;
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

private:
    fs::path folder_;
};

TEST(EventLevelGenerationTest, LevelsDrawFromTheListAndFollowTheSeed) {
    const EventFixture f;
    const EventLevelResult first = GenerateEventLevels(f.Options());
    ASSERT_TRUE(first.Ok()) << first.error.value_or(first.stopped.value_or(""));
    EXPECT_EQ(first.ids, (std::vector<int32_t>{500, 501, 502}));
    ASSERT_EQ(first.levels.size(), 3u);
    const std::set<std::string> list(std::begin(kWords), std::end(kWords));
    for (const LevelDefinition& level : first.levels) {
        EXPECT_EQ(level.gameModeType, GameModeType::Event);
        EXPECT_EQ(level.width, 3);
        EXPECT_EQ(level.height, 4);
        EXPECT_TRUE(level.VerifyLevelWithResults().valid) << level.Id;
        for (const auto& s : level.sequences) {
            ASSERT_EQ(s.words.size(), 1u);
            EXPECT_TRUE(list.count(s.words[0].word)) << s.words[0].word;
        }
    }

    // The same seed makes the same levels; written to a folder they are the files' content.
    EventLevelOptions toFolder = f.Options();
    toFolder.outputDir = f.Path("out");
    const EventLevelResult written = GenerateEventLevels(toFolder);
    ASSERT_TRUE(written.Ok());
    EXPECT_TRUE(written.levels.empty());
    for (size_t i = 0; i < first.levels.size(); ++i)
        EXPECT_EQ(LevelToJson(LoadLevelFile(f.Path("out/level-" + std::to_string(500 + i) + ".json"))),
                  LevelToJson(first.levels[i]));

    EventLevelOptions reseeded = f.Options();
    reseeded.seed = 8;
    const EventLevelResult other = GenerateEventLevels(reseeded);
    ASSERT_TRUE(other.Ok());
    bool differs = false;
    for (size_t i = 0; i < other.levels.size(); ++i)
        differs |= LevelToJson(other.levels[i]) != LevelToJson(first.levels[i]);
    EXPECT_TRUE(differs);
}

TEST(EventLevelGenerationTest, RefusesBadOptionsAndDefinitions) {
    const EventFixture f;
    struct Case {
        const char* what;
        std::function<void(EventLevelOptions&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"board too big",
         [](auto& o) {
             o.size = {11, 4};
         },
         "each side must be 3 to 10"},
        {"no levels", [](auto& o) { o.count = 0; }, "the count must be at least 1"},
        {"negative holes", [](auto& o) { o.holes = -1; }, "must not be negative"},
        {"missing definition", [](auto& o) { o.definitionPath += ".gone"; }, "definition.json.gone"},
        {"list the event lacks", [](auto& o) { o.list = LevelSize::Medium; }, "English has no Medium list"},
    };
    for (const Case& c : cases) {
        EventLevelOptions options = f.Options();
        c.spoil(options);
        const EventLevelResult result = GenerateEventLevels(options);
        ASSERT_TRUE(result.error) << c.what;
        EXPECT_NE(result.error->find(c.message), std::string::npos) << c.what << ": " << *result.error;
        EXPECT_TRUE(result.ids.empty()) << c.what;
    }
}

}  // namespace
}  // namespace plimsy
