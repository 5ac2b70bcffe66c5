#include <gtest/gtest.h>

#include "CliRunner.h"

namespace plimsy::test {
namespace {

// y=1: c a t / y=0: p o t  — valid; swapping "pot" for "ate" lets "cat" end on "ate"'s t.
const char* kLevel = R"({"name":"t","width":3,"height":2,"sequences":[
  {"words":[{"code":0,"word":"cat"},{"code":1,"word":"båt"}],"positions":[{"x":0,"y":1},{"x":1,"y":1},{"x":2,"y":1}]},
  {"words":[{"code":0,"word":"%s"},{"code":1,"word":"öga"}],"positions":[{"x":2,"y":0},{"x":1,"y":0},{"x":0,"y":0}]}]})";

std::string LevelWith(const char* second) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, kLevel, second);
    return buf;
}

TEST(VerifyCommand, ValidInvalidAndLanguageSelection) {
    const std::string dir = TempDir();
    WriteText(dir + "/ok.json", LevelWith("pot"));
    WriteText(dir + "/bad.json", LevelWith("ate"));
    CliResult ok = RunAuthor({"verify", dir + "/ok.json"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, "valid\n");
    CliResult bad = RunAuthor({"verify", dir + "/bad.json"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, "invalid cat English\n");
    // Only Swedish: the English ambiguity does not count.
    CliResult sv = RunAuthor({"verify", dir + "/bad.json", "--language", "Swedish"});
    EXPECT_EQ(sv.exitCode, 0);
    CliResult byNumber = RunAuthor({"verify", dir + "/bad.json", "--language", "0", "--no-word-check"});
    EXPECT_EQ(byNumber.out, "invalid cat English\n");
}

TEST(VerifyCommand, BadInputGetsOneLineAndExitTwo) {
    const std::string dir = TempDir();
    WriteText(dir + "/malformed.json", "{\"width\": 3,");
    WriteText(
        dir + "/offboard.json",
        R"({"width":2,"height":1,"sequences":[{"words":[{"code":0,"word":"abc"}],"positions":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0}]}]})");
    WriteText(
        dir + "/diagonal.json",
        R"({"width":3,"height":3,"sequences":[{"words":[{"code":0,"word":"abc"}],"positions":[{"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":2}]}]})");
    WriteText(dir + "/ok.json", LevelWith("pot"));
    struct Case {
        std::vector<std::string> args;
        std::string expect;
    } cases[] = {
        {{"verify", dir + "/missing.json"}, "missing.json: cannot open"},
        {{"verify", dir + "/malformed.json"}, "malformed.json: malformed JSON"},
        {{"verify", dir + "/offboard.json"}, "lies off the 2 x 1 board"},
        {{"verify", dir + "/diagonal.json"}, "are not straight neighbours"},
        {{"verify", dir + "/ok.json", "--language", "Klingon"}, "unknown language \"Klingon\""},
        {{"verify"}, "LEVEL is required"},
        {{"no-such-command"}, "plimsy-author:"},
    };
    for (const Case& c : cases) {
        CliResult r = RunAuthor(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.expect << "\n" << r.err;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// Records that parse but cannot be a level: each names the field at fault, exit 2, and is
// never called valid.
TEST(VerifyCommand, RefusesRecordsThatCannotBeALevel) {
    const std::string path = R"("positions":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":3,"y":0}])";
    auto level = [&](const std::string& word, const std::string& extra = "") {
        return R"({"width":4,"height":1,)" + extra + R"("sequences":[{"words":[{"code":0,"word":")" + word + R"("}],)" +
               path + "}]}";
    };
    struct Case {
        std::string name;
        std::string record;
        std::string expect;
    } cases[] = {
        {"short", level("abc"), "sequences[0].words[0].word \"abc\": 3 letters for a path of 4 cells"},
        {"long", level(std::string(100000, 'a')), "letters for a path of 4 cells"},
        {"nul", level("ab\\u0000c"), "sequences[0].words[0].word \"ab\\u0000c\": holds a control character"},
        {"space", level("ab c"), "sequences[0].words[0].word \"ab c\": holds white space"},
        {"utf8",
         level("ab\xff"
               "c"),
         "ill-formed UTF-8"},
        {"date", level("abcd", R"("dailyDate":"2023-02-30",)"), "dailyDate \"2023-02-30\": not a date (yyyy-MM-dd)"},
        {"datetime", level("abcd", R"("dailyDate":"2023-02-03T10:00",)"), "dailyDate \"2023-02-03T10:00\": not a date"},
        {"dupTop", level("abcd", R"("width":9,)"), "top level: the key \"width\" appears twice"},
        {"dupNested",
         R"({"width":4,"height":1,"sequences":[{"words":[{"code":0,"word":"abcd","word":"abce"}],)" + path + "}]}",
         "sequences[0].words[0]: the key \"word\" appears twice"},
    };
    const std::string dir = TempDir();
    for (const Case& c : cases) {
        WriteText(dir + "/" + c.name + ".json", c.record);
        CliResult r = RunAuthor({"verify", dir + "/" + c.name + ".json"});
        EXPECT_EQ(r.exitCode, 2) << c.name << "\n" << r.out << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.name + ".json: "), std::string::npos) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // A long word is shown cut short, not in full.
    WriteText(dir + "/long.json", level(std::string(100000, 'a')));
    EXPECT_LT(RunAuthor({"verify", dir + "/long.json"}).err.size(), 400u);
    WriteText(dir + "/fits.json", level("abcd", R"("dailyDate":"2024-02-29",)"));
    EXPECT_EQ(RunAuthor({"verify", dir + "/fits.json"}).out, "valid\n");
}

// A value quoted in an error is escaped, so that the error stays one line whatever the value.
TEST(AuthorErrors, QuoteValuesEscapedOnOneLine) {
    const std::string dir = TempDir();
    const std::string path = R"("positions":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":3,"y":0}])";
    auto level = [&](const std::string& word, const std::string& extra = "") {
        return R"({"width":4,"height":1,)" + extra + R"("sequences":[{"words":[{"code":0,"word":")" + word + R"("}],)" +
               path + "}]}";
    };
    WriteText(dir + "/word.json", level("a\\nbc"));
    WriteText(dir + "/date.json", level("abcd", R"("dailyDate":"2023\n-02-30",)"));
    WriteText(dir + "/key.json", level("abcd", R"("x\r\ny":1,"x\r\ny":2,)"));
    WriteText(dir + "/ok.json", level("abcd"));
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string expect;
    } cases[] = {
        {{"verify", dir + "/word.json"}, "", "word \"a\\nbc\": holds a control character"},
        {{"verify", dir + "/date.json"}, "", "dailyDate \"2023\\n-02-30\": not a date"},
        {{"verify", dir + "/key.json"}, "", "the key \"x\\r\\ny\" appears twice"},
        {{"verify", dir + "/ok.json", "--language", "x\ny\"z"}, "", "unknown language \"x\\ny\\\"z\""},
        {{"generate", "--size", "3x3", "--difficulty", "a\tb\nc"}, "", "unknown difficulty \"a\\tb\\nc\""},
        {{"trie", "serialize"}, "ok\nbad.wo\trd\n", "line 2: \"bad.wo\\trd\" holds"},
    };
    for (const Case& c : cases) {
        CliResult r = RunAuthor(c.args, c.input);
        EXPECT_EQ(r.exitCode, 2) << c.expect << "\n" << r.err;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(AuthorHelp, ListsEveryCommand) {
    CliResult r = RunAuthor({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* name : {"verify", "trie", "search", "generate", "bonus", "packs", "record"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace plimsy::test
