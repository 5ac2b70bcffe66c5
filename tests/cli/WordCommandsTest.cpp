// The word-list commands, bonus search, generation and record files through the command line.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "LevelGeneration/Text.h"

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

// Only text that "trie serialize" could have written is read; anything else is one line
// naming the input and the fault, exit 2, and no words.
TEST(TrieCommand, WordsRefusesTextSerializeCouldNotHaveWritten) {
    const std::string dir = TempDir();
    WriteText(dir + "/ok.txt", "a.#");
    struct Case {
        std::string input;
        std::vector<std::string> args;
        std::string expect;
    } cases[] = {
        {"", {"trie", "words", dir}, "is a folder"},
        {"", {"trie", "words", dir + "/missing.txt"}, "missing.txt: cannot open"},
        {"#a.#", {"trie", "words"}, "<stdin>: byte 0: \"#\" closes no character"},
        {"a.##", {"trie", "words"}, "<stdin>: byte 3: \"#\" closes no character"},
        {"ant.s.#", {"trie", "words"}, "<stdin>: the text ends with 3 characters not closed by \"#\""},
        {"ab##", {"trie", "words"}, "<stdin>: byte 1: \"b\" neither ends a word nor has children"},
        {".a.#", {"trie", "words"}, "<stdin>: byte 0: \".\" does not follow a character"},
        {"a..#", {"trie", "words"}, "<stdin>: byte 2: \".\" does not follow a character"},
        {"a.#a.#", {"trie", "words"}, "<stdin>: byte 3: \"a\" repeats a sibling"},
        {"a\xff.#", {"trie", "words"}, "<stdin>: byte 1: invalid UTF-8"},
        {"a\n#.#", {"trie", "words"}, "<stdin>: byte 1: \"\\n\" neither ends a word nor has children"},
    };
    for (const Case& c : cases) {
        CliResult r = RunAuthor(c.args, c.input);
        EXPECT_EQ(r.exitCode, 2) << c.expect << "\n" << r.err;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(RunAuthor({"trie", "words", dir + "/ok.txt"}).out, "a\n");
}

// A wide tree of short words: the listing is as long as the words, for any number of them.
TEST(TrieCommand, WordsListsLargeTreesInOrder) {
    auto tree = [](int count) {
        std::string text, words;
        for (int i = 0; i < count; ++i) {
            std::string letter;
            AppendUtf8(letter, static_cast<char32_t>(0x4E00 + i));
            text += letter + "a.b.##c.##";
            words += letter + "a\n" + letter + "ab\n" + letter + "c\n";
        }
        return std::pair{text, words};
    };
    for (int count : {2000, 8000}) {
        const auto [text, words] = tree(count);
        CliResult r = RunAuthor({"trie", "words"}, text);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.size(), words.size());
        EXPECT_TRUE(r.out == words) << count;
    }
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
    CliResult g = RunAuthor({"--quiet",
                             "generate",
                             "--definitions",
                             kFixtures + "/game-definitions.json",
                             "--size",
                             "4x4",
                             "--difficulty",
                             "Easy",
                             "-l",
                             "English",
                             "-l",
                             "Swedish",
                             "--count",
                             "3",
                             "--seed",
                             "7",
                             "--first-id",
                             "100",
                             "-o",
                             dir});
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
    RunAuthor({"--quiet",
               "generate",
               "--definitions",
               kFixtures + "/game-definitions.json",
               "--size",
               "4x4",
               "--difficulty",
               "Easy",
               "-l",
               "English",
               "-l",
               "Swedish",
               "--count",
               "3",
               "--seed",
               "7",
               "--first-id",
               "100",
               "-o",
               again});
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
