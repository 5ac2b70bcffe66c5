// The word-list commands, bonus search, generation and record files through the command line.
#include <gtest/gtest.h>

#include "CliRunner.h"

namespace plimsy::test {
namespace {

const std::string kFixtures = std::string(PLIMSY_SOURCE_DIR) + "/tests/LevelGeneration/fixtures/generator";

TEST(TrieCommand, SerializeAndWordsKeepInsertionOrder) {
    CliResult s = RunAuthor({"trie", "serialize"}, "ant\nants\nand\n");
    EXPECT_EQ(s.exitCode, 0) << s.err;
    EXPECT_EQ(s.out, "ant.s.##d.###\n");

    // Multi-byte letters are single steps, and a carriage return ends a line like a line feed.
    const std::string dir = TempDir();
    WriteText(dir + "/sv.txt", "båt\r\nbår\r\nö\r\n");
    CliResult sv = RunAuthor({"trie", "serialize", dir + "/sv.txt"});
    EXPECT_EQ(sv.out, "båt.#r.###ö.#\n");

    CliResult w = RunAuthor({"trie", "words"}, "ant.s.##d.###\n");
    EXPECT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(w.out, "ant\nants\nand\n");
    CliResult single = RunAuthor({"trie", "words"}, "a.#");
    EXPECT_EQ(single.out, "a\n");
}

TEST(TrieCommand, RefusesWordsThatWouldCorruptTheTextForm) {
    CliResult r = RunAuthor({"trie", "serialize"}, "ok\nbad.word\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad.word"), std::string::npos) << r.err;
    EXPECT_EQ(RunAuthor({"trie", "words", "/nonexistent/x"}).exitCode, 2);
}

TEST(SearchCommand, ReportsEveryPathInOrderWithRepeats) {
    // y=1:  t  a  r      start tiles: (0,0) "art" path and (0,1) "tar"
    // y=0:  a  r  t
    const std::string dir = TempDir();
    WriteText(dir + "/level.json", R"({"width":3,"height":2,"sequences":[
      {"words":[{"code":0,"word":"art"}],"positions":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0}]},
      {"words":[{"code":0,"word":"tar"}],"positions":[{"x":0,"y":1},{"x":1,"y":1},{"x":2,"y":1}]}]})");
    WriteText(dir + "/dict.txt", "Art\nTar\nta\nrat\ntart\narta\n");
    CliResult r = RunAuthor({"search", dir + "/level.json", "--language", "English", "--dict", dir + "/dict.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // From (0,0): art along the bottom row (the start tile above blocks the way up). From
    // (0,1): t-a then down to r and on to t, and t-a-r along the top then down to t: two
    // paths each for tar and tart, every one reported.
    EXPECT_EQ(r.out, "art\ntar\ntart\ntar\ntart\n");
    CliResult json = RunAuthor({"--json", "search", dir + "/level.json", "-l", "0", "--dict", dir + "/dict.txt"});
    EXPECT_EQ(json.out, "[\"art\",\"tar\",\"tart\",\"tar\",\"tart\"]\n");
    CliResult bad = RunAuthor({"search", dir + "/level.json", "--language", "Elvish", "--dict", dir + "/dict.txt"});
    EXPECT_EQ(bad.exitCode, 2);
}

TEST(GenerateCommand, GeneratedLevelsVerifyAndCarryBonusWords) {
    const std::string dir = TempDir();
    CliResult g = RunAuthor({"--quiet", "generate", "--definitions", kFixtures + "/game-definitions.json", "--size",
                             "4x4", "--difficulty", "Easy", "-l", "English", "-l", "Swedish", "--count", "3",
                             "--seed", "7", "--first-id", "100", "-o", dir});
    ASSERT_EQ(g.exitCode, 0) << g.err;
    for (int id = 100; id < 103; ++id) {
        const std::string file = dir + "/level-" + std::to_string(id) + ".json";
        CliResult v = RunAuthor({"verify", file});
        EXPECT_EQ(v.out, "valid\n") << file << v.err;
        const std::string text = ReadText(file);
        EXPECT_NE(text.find("\"allWords\""), std::string::npos);
        EXPECT_NE(text.find("\"code\": 1"), std::string::npos);
    }
    // The same seed gives the same levels.
    const std::string again = TempDir();
    RunAuthor({"--quiet", "generate", "--definitions", kFixtures + "/game-definitions.json", "--size", "4x4",
               "--difficulty", "Easy", "-l", "English", "-l", "Swedish", "--count", "3", "--seed", "7",
               "--first-id", "100", "-o", again});
    EXPECT_EQ(ReadText(dir + "/level-101.json"), ReadText(again + "/level-101.json"));
}

TEST(RecordCommand, ShowsAFreshRecordAndRefusesACorruptOne) {
    const std::string dir = TempDir();
    CliResult n = RunAuthor({"record", "new", "--type", "userstate", "-o", dir + "/userstate.compressed"});
    ASSERT_EQ(n.exitCode, 0) << n.err;
    CliResult s = RunAuthor({"record", "show", dir + "/userstate.compressed"});
    EXPECT_EQ(s.exitCode, 0) << s.err;
    EXPECT_NE(s.out.find("\"Version\": 0"), std::string::npos) << s.out;
    std::string bytes = ReadText(dir + "/userstate.compressed");
    bytes[bytes.size() / 2] ^= 0x20;
    WriteText(dir + "/broken.compressed", bytes);
    CliResult b = RunAuthor({"record", "show", dir + "/broken.compressed"});
    EXPECT_EQ(b.exitCode, 2);
    EXPECT_NE(b.err.find("broken.compressed"), std::string::npos) << b.err;
}

}  // namespace
}  // namespace plimsy::test
