// The shipped catalogue under data/ passes `plimsy-author catalogue check`, run as CI runs it:
// the built tool on the repository's data. The command's own contract (exit 1 with the
// reasons) is shown on the small fixture catalogue.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
