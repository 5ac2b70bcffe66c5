// plimsy-author record show / new on real files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "state/AtomicFile.h"
#include "state/DeviceFileEnvelope.h"
#include "state/Persistance.h"
#include "StateTestSupport.h"

namespace plimsy {
namespace {

struct CliRun {
    int exitCode;
    std::string out, err;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "plimsy-author is not built";
    }
    CliRun Author(const std::string& args) {
        const auto out = folder_.Path() / "stdout", err = folder_.Path() / "stderr";
        const std::string command = "'" + tool_.string() + "' " + args + " >'" + out.string() + "' 2>'" + err.string() +
                                    "'";
        const int status = std::system(command.c_str());
        CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return run;
    }
    std::string Quoted(const std::filesystem::path& p) const { return "'" + p.string() + "'"; }

    std::filesystem::path tool_ = std::filesystem::path(PLIMSY_BIN_DIR) / "plimsy-author";
    test::ScratchFolder folder_;
};

TEST_F(RecordCli, ShowPrintsTheCloudFormWithTheDeviceOnlyFields) {
    const Persistance p(folder_.Path());
    ASSERT_EQ(p.WriteDataToFile(test::FullUserState()), std::nullopt);
    ASSERT_EQ(p.WriteDataToFile(test::FullLocalUserState()), std::nullopt);

    const CliRun user = Author("record show " + Quoted(p.PathOf(RecordType::UserState)));
    ASSERT_EQ(user.exitCode, 0) << user.err;
    const auto doc = nlohmann::json::parse(user.out);
    EXPECT_EQ(doc["Version"], 17);
    EXPECT_EQ(doc["CoreGameState"]["LevelsToAnimate"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(doc["CoreGameState"]["HintedTiles"][0]["position"], (nlohmann::json{{"x", 5}, {"y", 6}}));
    EXPECT_NE(user.out.find("\n  \"AcceptedTerms\": true"), std::string::npos);  // indent 2

    const CliRun local = Author("record show " + Quoted(p.PathOf(RecordType::LocalUserState)));
    ASSERT_EQ(local.exitCode, 0) << local.err;
    EXPECT_EQ(nlohmann::json::parse(local.out)["BlacklistWords"][2], "kärlek");
}

TEST_F(RecordCli, UnreadableOrMissingFilesExitTwoNamingTheFile) {
    const auto path = folder_.Path() / "userstate.compressed";
    ASSERT_EQ(Author("record new --type userstate -o " + Quoted(path)).exitCode, 0);
    EXPECT_EQ(Persistance(folder_.Path()).Load<UserState>().outcome, LoadOutcome::Read);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(20);
        f.put('\x01');
    }
    const CliRun bad = Author("record show " + Quoted(path));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_NE(bad.err.find(path.string() + ": unreadable record file: checksum mismatch"), std::string::npos)
        << bad.err;

    const CliRun missing = Author("record show " + Quoted(folder_.Path() / "nothing"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("nothing: no such file"), std::string::npos) << missing.err;

    // An existing file is not replaced without --force.
    EXPECT_EQ(Author("record new --type localuserstate -o " + Quoted(path)).exitCode, 2);
    EXPECT_EQ(Author("record new --type localuserstate --force -o " + Quoted(path)).exitCode, 0);
    EXPECT_EQ(Persistance(folder_.Path()).Load<UserState>().outcome, LoadOutcome::Unreadable);
}

TEST_F(RecordCli, SealedFilesNestedWithoutEndAreRefusedNotFollowed) {
    struct Case {
        const char* what;
        test::Nesting kind;
        size_t depth;
    };
    for (const auto& c : {Case{"arrays", test::Nesting::Arrays, 1000000}, Case{"maps", test::Nesting::Maps, 100000}}) {
        const auto path = folder_.Path() / (std::string("deep-") + c.what);
        ASSERT_EQ(AtomicFile::Write(path, DeviceFileEnvelope::Wrap(test::EndlessNesting(c.kind, c.depth))),
                  std::nullopt);
        const CliRun run = Author("record show " + Quoted(path));
        EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.what;
        EXPECT_NE(run.err.find(path.string() + ": unreadable record file: content is not valid CBOR"),
                  std::string::npos)
            << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("nested too deeply"), std::string::npos) << c.what << ": " << run.err;
    }
}

}  // namespace
}  // namespace plimsy
