// The shipped catalogue under data/ passes `plimsy-author catalogue check`, run as CI runs it:
// the built tool on the repository's data. The command's own contract (exit 1 with the
// reasons) is shown on the small fixture catalogue.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <nlohmann/json.hpp>
#include <string>

#include "CatalogueFixture.h"

namespace plimsy {
namespace {

struct RunResult {
    int code;
    std::string output;  // standard output, then standard error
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

const std::string kData = std::string("--data '") + PLIMSY_SOURCE_DIR + "/data'";

TEST(ShippedCatalogueTest, CatalogueCheckPasses) {
    const RunResult r = Author(kData + " catalogue check");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the catalogue check passed"), std::string::npos) << r.output;
}

TEST(ShippedCatalogueTest, WordsAndReportCoverEveryLanguage) {
    const RunResult words = Author(kData + " catalogue words --language Danish");
    ASSERT_EQ(words.code, 0) << words.output;
    EXPECT_GT(std::count(words.output.begin(), words.output.end(), '\n'), 1000);
    const RunResult report = Author(kData + " --json catalogue report");
    ASSERT_EQ(report.code, 0) << report.output;
    const auto j = nlohmann::json::parse(report.output, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << report.output.substr(0, 500);
    EXPECT_EQ(j["languages"].size(), 8u);
    EXPECT_GT(j["languages"]["German"]["bonusWordsPerLevel"]["mean"].get<double>(), 0.0);
}

// The shipped pack bundles are what the design makes: planning again from design.json gives
// the same bytes, so nobody edited a generated file by hand.
TEST(ShippedCatalogueTest, PackBundlesFollowFromTheDesign) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(PLIMSY_SOURCE_DIR) / "data";
    const fs::path copy = fs::temp_directory_path() / ("plimsy-plan-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const char* folder : {"catalogue", "authoring", "events", "words"})
        fs::copy(data / folder, copy / folder, fs::copy_options::recursive);
    const RunResult r = Author("--data '" + copy.string() + "' -q catalogue plan --work '" + (copy / "work").string() +
                               "'");
    ASSERT_EQ(r.code, 0) << r.output;
    for (const char* file : {"catalogue/core-packs.json", "catalogue/daily-packs.json"}) {
        std::ifstream shipped(data / file), planned(copy / file);
        const std::string a((std::istreambuf_iterator<char>(shipped)), {}),
            b((std::istreambuf_iterator<char>(planned)), {});
        EXPECT_EQ(a, b) << file << " differs from what catalogue plan makes of design.json";
    }
    std::ifstream jobs(copy / "work/jobs.txt");
    const std::string first((std::istreambuf_iterator<char>(jobs)), {});
    EXPECT_NE(first.find("generate -l English -l Swedish"), std::string::npos);
    EXPECT_NE(first.find("catalogue generate-event --event-definition"), std::string::npos);
    fs::remove_all(copy);
}

TEST(CatalogueCommandTest, GenerateEventDrawsFromTheEventLists) {
    namespace fs = std::filesystem;
    const fs::path out = fs::temp_directory_path() / ("plimsy-event-" + std::to_string(getpid()));
    fs::remove_all(out);
    const std::string definition = std::string(PLIMSY_SOURCE_DIR) + "/data/events/summer-picnic/definition.json";
    const RunResult r = Author(kData + " -q catalogue generate-event --event-definition '" + definition +
                               "' --list Small --size 3x4 -d Easy -n 2 --seed 7 --first-id 500 -o '" + out.string() +
                               "'");
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream list(std::string(PLIMSY_SOURCE_DIR) + "/data/events/summer-picnic/small.txt");
    std::set<std::string> words;
    for (std::string word, grade; list >> word >> grade;) words.insert(word);
    for (const char* file : {"level-500.json", "level-501.json"}) {
        std::ifstream in(out / file);
        const auto level = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(level.is_discarded()) << file;
        EXPECT_EQ(level["gameModeType"], 2);
        for (const auto& s : level["sequences"]) {
            ASSERT_EQ(s["words"].size(), 1u);  // English only
            EXPECT_TRUE(words.count(s["words"][0]["word"].get<std::string>())) << s["words"][0]["word"];
        }
    }
    fs::remove_all(out);
}

// A regeneration must not swap the tutorial boards under the hand's path and the players part
// way through them. Built from a plan with no generated level at all, the tutorial can only be
// the shipped one, byte for byte; asked to pick anew, the build finds no candidates.
TEST(CatalogueCommandTest, BuildKeepsTheShippedTutorialLevels) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(PLIMSY_SOURCE_DIR) / "data";
    const fs::path copy = fs::temp_directory_path() / ("plimsy-tutorial-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const char* folder : {"catalogue", "authoring", "events"})
        fs::copy(data / folder, copy / folder, fs::copy_options::recursive);
    for (const char* locale : {"en", "sv", "fr", "de", "no", "es", "it", "da"}) {
        fs::create_directories(copy / "words" / locale);
        for (const char* file : {"nouns.txt", "blocklist.txt", "allowlist.txt"})
            fs::copy_file(data / "words" / locale / file, copy / "words" / locale / file);
    }
    const std::string args = "--data '" + copy.string() + "' -q catalogue ";
    const std::string work = " --work '" + (copy / "work").string() + "'";
    ASSERT_EQ(Author(args + "plan" + work).code, 0);

    const RunResult kept = Author(args + "build --force" + work);
    EXPECT_EQ(kept.code, 0) << kept.output;
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (const char* file : {"level-1.json", "level-2.json", "level-3.json"})
        EXPECT_EQ(read(copy / "catalogue/tutorial" / file), read(data / "catalogue/tutorial" / file)) << file;

    const RunResult picked = Author(args + "build --force --new-tutorial" + work);
    EXPECT_EQ(picked.code, 2);
    EXPECT_NE(picked.output.find("only 0 tutorial levels without a shared word were made"), std::string::npos)
        << picked.output;
    fs::remove_all(copy);
}

TEST(CatalogueCommandTest, CheckExitsOneWithItsReasons) {
    test::CatalogueFixture fixture("cli");
    const std::string data = "--data '" + fixture.DataDir() + "'";
    const std::string range = " --daily-from 2027-01-01 --daily-to 2027-01-02";
    EXPECT_EQ(Author(data + " -q catalogue check" + range).code, 0);

    fixture.core.resize(20);
    fixture.WriteStores();
    RunResult r = Author(data + " catalogue check" + range);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("problem: core 4x4 Easy set1: 20 levels, 30 needed"), std::string::npos) << r.output;

    std::filesystem::remove(fixture.Path("modes/daily.json"));
    r = Author(data + " catalogue check" + range);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("the catalogue does not load: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("modes/daily.json: cannot open"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace plimsy
