// plimsy-author packs through the built binary: what it writes, and the exit-2 contract.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "LevelGeneration/catalogue/CatalogueJson.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int code;
    std::string output;  // standard output and standard error together
};

RunResult Author(const std::string& args) {
    const std::string command = std::string(PLIMSY_BIN_DIR) + "/plimsy-author " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A scratch copy of the fixtures (catalogue.json and levels/) per test.
class PacksCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("plimsy-packs-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cat");
        fs::copy(fs::path(PLIMSY_SOURCE_DIR) / "tests/catalogue/fixtures", dir_ / "cat", fs::copy_options::recursive);
        catalogue_ = (dir_ / "cat" / "catalogue.json").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string catalogue_;
};

TEST_F(PacksCommandTest, ShowListsCollectionsPacksAndSizes) {
    const RunResult text = Author("packs show " + catalogue_);
    ASSERT_EQ(text.code, 0) << text.output;
    EXPECT_NE(text.output.find("collection 0 (Core): 2 packs, 14 templates"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("pack 1 \"Sea\": 4 templates; 4x4 *1 8x9 *2 random size *1"), std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("coming soon (Core): 1 pack, 0 templates"), std::string::npos) << text.output;

    const RunResult json = Author("packs show " + catalogue_ + " --json");
    ASSERT_EQ(json.code, 0) << json.output;
    const auto doc = nlohmann::json::parse(json.output);
    EXPECT_EQ(doc["collections"][0]["totalLevels"], 14);
    EXPECT_EQ(doc["collections"][0]["packs"][0]["templates"], 10);
    EXPECT_EQ(doc["comingSoonPack"]["packs"][0]["comingSoonPack"], true);
}

TEST_F(PacksCommandTest, EditsWriteInPlaceOrToTheOutputAndReplayBySeed) {
    const std::string before = ReadAll(catalogue_);
    const std::string a = (dir_ / "cat" / "a.json").string(), b = (dir_ / "cat" / "b.json").string();
    ASSERT_EQ(Author("packs random-between " + catalogue_ + " --all --seed 7 -o " + a).code, 0);
    ASSERT_EQ(Author("packs random-between " + catalogue_ + " --all --seed 7 -o " + b).code, 0);
    EXPECT_EQ(ReadAll(catalogue_), before);
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_EQ(LoadCatalogueFile(a).allGamePacks[0].packs[1].packLevels.size(), 20u);

    const RunResult r = Author("packs set-size " + catalogue_ + " --pack 1 --width 5 --height 6 --seed 1");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("set size 5x6 on 1 pack"), std::string::npos) << r.output;
    const GamePackBundle edited = LoadCatalogueFile(catalogue_);
    for (const auto& t : edited.allGamePacks[0].packs[1].packLevels) EXPECT_EQ(t.boardSize, (GridPosition{5, 6}));
    EXPECT_EQ(edited.allGamePacks[0].packs[0].packLevels[0].boardSize, (GridPosition{3, 3}));
    EXPECT_FALSE(fs::exists(catalogue_ + ".tmp"));

    ASSERT_EQ(Author("packs random-between " + catalogue_ +
                     " --pack 0 --amount 12 --width-min 4 --width-max 6 --height-min 4 --height-max 7 --seed 3 -q")
                  .code,
              0);
    ASSERT_EQ(Author("packs nouns-set2 " + catalogue_ + " false --all -q").code, 0);
    ASSERT_EQ(Author("packs remove-9 " + catalogue_ + " -q").code, 0);
    const GamePackBundle after = LoadCatalogueFile(catalogue_);
    ASSERT_EQ(after.allGamePacks[0].packs[0].packLevels.size(), 12u);
    for (const auto& p : after.allGamePacks[0].packs)
        for (const auto& t : p.packLevels) {
            EXPECT_FALSE(t.NounSet2Levels);
            EXPECT_NE(t.boardSize, (GridPosition{8, 9}));
        }
}

TEST_F(PacksCommandTest, OutputElsewhereRenamesLevelFilesOrRefuses) {
    const std::string up = (dir_ / "up.json").string();
    RunResult r = Author("packs remove-9 " + catalogue_ + " -q -o " + up);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(ReadAll(up).find("\"levelRef\": \"cat/levels/fixed.json\""), std::string::npos);
    EXPECT_EQ(LoadCatalogueFile(up).allGamePacks[0].packs[1].packLevels[0].overrideLevels[0].level->Id, 9001);

    fs::create_directories(dir_ / "cat" / "sub");
    r = Author("packs remove-9 " + catalogue_ + " -o " + (dir_ / "cat" / "sub" / "down.json").string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("outside the new catalogue's folder"), std::string::npos) << r.output;
}

TEST_F(PacksCommandTest, BadInputIsOneLineNamingTheFileAndExitsTwo) {
    const std::string broken = (dir_ / "broken.json").string();
    std::ofstream(broken) << R"({"allGamePacks":[{"packs":[{"id":0,"packLevels":[{"boardSize":[1]}]}]}]})";
    const std::string missing = (dir_ / "missing.json").string();
    const std::pair<std::string, std::string> cases[] = {
        {"packs show " + missing, missing + ": cannot open"},
        {"packs show " + broken, broken + ": allGamePacks[0].packs[0].packLevels[0].boardSize: expected an object"},
        {"packs set-random " + catalogue_ + " --pack 99", catalogue_ + ": no pack with id 99"},
        {"packs set-random " + catalogue_, "set-random: give --pack ID or --all"},
        {"packs set-size " + catalogue_ + " --all --width 0 --height 3", "--width: expected 1-1000, found 0"},
        {"packs nouns-set2 " + catalogue_ + " maybe --all", "nouns-set2: expected true or false"},
        {"packs hardcode " + catalogue_ + " --collection Daily", catalogue_ + ": no collection of type Daily"},
        {"packs hardcode " + catalogue_, "hardcode: give --collection TYPE, --coming-soon or --all"},
        {"packs random-between " + catalogue_ + " --all --amount 5",
         "give --amount, --width-min, --width-max and --height-max together"},
    };
    const std::string before = ReadAll(catalogue_);
    for (const auto& [args, expected] : cases) {
        const RunResult r = Author(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("plimsy-author: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(expected), std::string::npos) << args << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << "\n" << r.output;
    }
    EXPECT_EQ(ReadAll(catalogue_), before);
}

}  // namespace
}  // namespace plimsy
