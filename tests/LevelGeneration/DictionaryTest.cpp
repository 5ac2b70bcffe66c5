#include "LevelGeneration/Dictionary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

std::vector<std::string> Words(const Tries& t) {
    std::vector<std::string> out;
    for (const auto& w : t.AllWords()) out.push_back(U32ToUtf8(w));
    return out;
}

// "w0 d\nw1 d\n..." with n distinct words of length 4 and difficulty d.
std::string Candidates(const std::string& prefix, int n, int difficulty) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        const std::string w = prefix + "x" + static_cast<char>('a' + i / 26) + static_cast<char>('a' + i % 26);
        text += w + " " + std::to_string(difficulty) + "\n";
    }
    return text;
}

TEST(DictionaryTest, CandidateLinesAndDifficulties) {
    const struct {
        std::string text;
        int32_t difficulty;
    } cases[] = {
        {"tree", 1},         {"tree 2", 2},  {"tree x", 0},
        {"tree\r\nzzzz", 0},  // the carriage return makes an empty second field
        {"tree  2", 0},       // two spaces: the second field is empty
        {"tree\t-1", -1},    {"tree +2", 2}, {"tree 99999999999", 0},
    };
    for (const auto& c : cases) {
        std::map<LanguageCode, LengthLookup> nouns;
        Dictionary::ParseNouns(c.text, LanguageCode::English, nouns);
        const auto& four = nouns[LanguageCode::English][4];
        ASSERT_FALSE(four.empty()) << c.text;
        EXPECT_EQ(four[0].word, "tree") << c.text;
        EXPECT_EQ(four[0].difficulty, c.difficulty) << c.text;
    }
}

TEST(DictionaryTest, CandidateDuplicatesAndLengthsInCharacters) {
    std::map<LanguageCode, LengthLookup> nouns;
    Dictionary::ParseNouns("  tree 1\ntree 1\ntree 2\nåska 0\nbär\n", LanguageCode::Swedish, nouns);
    const LengthLookup& lookup = nouns[LanguageCode::Swedish];
    ASSERT_EQ(lookup.at(4).size(), 3u);
    EXPECT_EQ(lookup.at(4)[1].difficulty, 2);
    EXPECT_EQ(lookup.at(4)[2].word, "åska");
    EXPECT_EQ(lookup.at(3)[0].word, "bär");

    // A second list for the same language is refused, not merged.
    LogCapture log;
    Dictionary::ParseNouns("other 1", LanguageCode::Swedish, nouns);
    EXPECT_EQ(nouns[LanguageCode::Swedish].count(5), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(DictionaryTest, AllWordsListIsTrimmedLowerCasedAndDeduplicated) {
    Tries t;
    Dictionary::BuildAllWords("\n Dog\r\ndog\r\nowl\n", t);
    EXPECT_EQ(Words(t), (std::vector<std::string>{"dog", "owl"}));
    Dictionary::BuildAllWords("ÅSNA\nStraße\nÄng\r\nå\rsna", t);  // builds afresh
    EXPECT_EQ(Words(t), (std::vector<std::string>{"åsna", "straße", "äng"}));
}

TEST(DictionaryTest, SetupLoadsEveryLanguage) {
    GameDefinitions defs;
    DictionaryAsset en;
    en.language = LanguageCode::English;
    en.nouns = "tree 0\nhouse 1";
    en.nounsSet2 = "cat 2\nowl 2";  // no final line feed: the sets must not run together
    en.dictionaryAllWords = "Tree\nhouse";
    DictionaryAsset sv;
    sv.language = LanguageCode::Swedish;
    sv.nouns = "träd 1";
    sv.dictionaryAllWords = "träd";
    defs.dictionaries = {en, sv};

    const Dictionary d(&defs);
    EXPECT_EQ(d.nounsFirstSet.at(LanguageCode::English).at(4)[0].word, "tree");
    const LengthLookup& both = d.bothSets.at(LanguageCode::English);
    ASSERT_EQ(both.at(3).size(), 2u);
    EXPECT_EQ(both.at(3)[1].word, "owl");
    EXPECT_EQ(both.at(3)[1].difficulty, 2);
    EXPECT_EQ(both.at(4)[0].word, "tree");
    EXPECT_EQ(d.bothSets.count(LanguageCode::Swedish), 0u);
    EXPECT_TRUE(d.GetAllWords(LanguageCode::English).FindWord("tree"));
    EXPECT_TRUE(d.GetAllWords(LanguageCode::Swedish).FindWord("träd"));
    EXPECT_EQ(d.GetAllWords(LanguageCode::German).WordCount(), 0u);
    EXPECT_EQ(defs.GetDictionaryWithCode(LanguageCode::Swedish)->nouns, "träd 1");
    EXPECT_EQ(defs.GetDictionaryWithCode(LanguageCode::German), nullptr);

    LogCapture log;
    const Dictionary none(static_cast<const GameDefinitions*>(nullptr));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No textFile"));
}

TEST(DictionaryTest, EventListsBySize) {
    EventGameDefinition defs;
    EventAsset a;
    a.language = LanguageCode::French;
    a.firstLevel = "chat 1";
    a.secondLevel = "maison 1";
    defs.eventLevels = {a};
    const Dictionary small(&defs, LevelSize::Small);
    EXPECT_EQ(small.nounsFirstSet.at(LanguageCode::French).at(4)[0].word, "chat");
    const Dictionary medium(&defs, LevelSize::Medium);
    EXPECT_EQ(medium.nounsFirstSet.at(LanguageCode::French).at(6)[0].word, "maison");
    EXPECT_TRUE(medium.bothSets.empty());

    EventAsset holes;
    EXPECT_EQ(holes.Holes(), "Holes 0");
    holes.firstLevel = "abc\ndéf";
    holes.secondLevel = "abcd";
    EXPECT_EQ(holes.Holes(), "Holes:3");
    EXPECT_EQ(holes.Holes2(), "Holes:12");
}

TEST(DictionaryTest, RemoveBannedWordsTakesTheFirstEntryOnly) {
    std::vector<WordDifficulty> list = {{"tree", 1}, {"owl", 1}, {"tree", 0}, {"cat", 2}};
    Dictionary::RemoveBannedWords({"tree", "cat", "tree", "none", "Owl"}, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].word, "owl");
    EXPECT_EQ(list[1].word, "tree");
    EXPECT_EQ(list[1].difficulty, 0);

    // Entries before the first removed one stay intact.
    std::vector<WordDifficulty> kept = {{"owl", 1}, {"bee", 1}, {"tree", 0}, {"cat", 2}};
    Dictionary::RemoveBannedWords({"tree"}, kept);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].word, "owl");
    EXPECT_EQ(kept[1].word, "bee");
    EXPECT_EQ(kept[2].word, "cat");
}

class WordChoiceTest : public ::testing::Test {
protected:
    Dictionary Make(const std::string& nouns) {
        GameDefinitions defs;
        DictionaryAsset a;
        a.nouns = nouns;
        defs.dictionaries = {a};
        return Dictionary(&defs);
    }
    // The first seed whose first real draw satisfies pred.
    template <class Pred>
    int32_t SeedWhere(Pred pred) {
        for (int32_t seed = 1;; ++seed) {
            Random::Seed(seed);
            if (pred(Random::Range(0.f, 1.f))) return seed;
        }
    }
    LevelParameters params;  // easy 0.4, medium 0.2, hard 0.2
};

TEST_F(WordChoiceTest, NoCandidateOfTheLength) {
    const Dictionary d = Make("tree 1");
    LogCapture log;
    EXPECT_EQ(d.GetRandomWordWithLength(5, LanguageCode::English, params, {}, false), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No word found with length5"));
    EXPECT_EQ(d.GetRandomWordWithLength(4, LanguageCode::English, params, {}, true), "");
    EXPECT_EQ(d.GetRandomWordWithLength(4, LanguageCode::German, params, {}, false), "");
}

TEST_F(WordChoiceTest, TooFewGradedCandidatesFallBackToTheWholeList) {
    // 25 graded words plus 10 with an out-of-range grade: fewer than 30 graded, so the draw
    // is from all 35, banned ones included.
    const Dictionary d = Make(Candidates("t", 25, 1) + Candidates("u", 10, 7));
    std::vector<std::string> banned;
    for (const auto& w : d.nounsFirstSet.at(LanguageCode::English).at(4)) banned.push_back(w.word);
    LogCapture log;
    Random::Seed(42);
    const std::string word = d.GetRandomWordWithLength(4, LanguageCode::English, params, banned, false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Not enough words with length: 4"));
    Random::Seed(42);
    EXPECT_EQ(word, banned[static_cast<size_t>(Random::Range(0, 35))]);
}

TEST_F(WordChoiceTest, DrawsFollowTheDifficultyShares) {
    // 5 easy (too few to be used), 20 medium, 20 hard.
    const Dictionary d = Make(Candidates("e", 5, 0) + Candidates("m", 20, 1) + Candidates("h", 20, 2));
    const auto& all = d.nounsFirstSet.at(LanguageCode::English).at(4);
    auto pick = [&](int32_t seed, std::vector<std::string> banned = {}) {
        Random::Seed(seed);
        return d.GetRandomWordWithLength(4, LanguageCode::English, params, banned, false);
    };
    auto expected = [&](int32_t seed, size_t offset, int32_t n) {
        Random::Seed(seed);
        Random::Range(0.f, 1.f);
        return all[offset + static_cast<size_t>(Random::Range(0, n))].word;
    };
    // r below the easy share skips the 5-word easy list and takes medium.
    const int32_t low = SeedWhere([](float r) { return r < 0.4f; });
    EXPECT_EQ(pick(low), expected(low, 5, 20));
    const int32_t mid = SeedWhere([](float r) { return r >= 0.4f && r < 0.6f; });
    EXPECT_EQ(pick(mid), expected(mid, 5, 20));
    const int32_t hard = SeedWhere([](float r) { return r >= 0.6f && r < 0.8f; });
    EXPECT_EQ(pick(hard), expected(hard, 25, 20));
    // Above every share: a draw from the whole filtered list.
    const int32_t high = SeedWhere([](float r) { return r >= 0.8f; });
    EXPECT_EQ(pick(high), expected(high, 0, 45));
    // A banned word leaves the filtered list, shifting the draw.
    Random::Seed(high);
    Random::Range(0.f, 1.f);
    const size_t index = static_cast<size_t>(Random::Range(0, 44));
    EXPECT_EQ(pick(high, {all[0].word}), all[index + 1].word);
}

TEST_F(WordChoiceTest, EasyListUsedWhenLargeEnough) {
    const Dictionary d = Make(Candidates("e", 6, 0) + Candidates("m", 30, 1));
    const auto& all = d.nounsFirstSet.at(LanguageCode::English).at(4);
    const int32_t seed = SeedWhere([](float r) { return r < 0.4f; });
    Random::Seed(seed);
    Random::Range(0.f, 1.f);
    const std::string expected = all[static_cast<size_t>(Random::Range(0, 6))].word;
    Random::Seed(seed);
    EXPECT_EQ(d.GetRandomWordWithLength(4, LanguageCode::English, params, {}, false), expected);
}

TEST(DictionaryTest, DiagnosticsLog) {
    GameDefinitions defs;
    DictionaryAsset a;
    a.nouns = "tree\nowl\ncat";
    a.dictionaryAllWords = "Dog\ndog\nowl\nhorse";
    defs.dictionaries = {a};
    const Dictionary d(&defs);
    LogCapture log;
    d.PrintNounsAllLengths(LanguageCode::English);
    d.PrintLevelWordsWithLength(3, LanguageCode::English);
    d.PrintAllWordsWithLength(3, LanguageCode::English, defs);
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    ASSERT_EQ(lines.size(), 12u + 3u + 3u);
    EXPECT_EQ(lines[0], "Length 3 -> 2");
    EXPECT_EQ(lines[1], "Length 4 -> 1");
    EXPECT_EQ(lines[11], "Length 14 -> 0");
    EXPECT_EQ((std::vector<std::string>(lines.begin() + 12, lines.end())),
              (std::vector<std::string>{"owl", "cat", "FOUND --> 2", "dog", "owl", "FOUND --> 2"}));
}

TEST(TextFileTest, ReadsPlainAndGzippedFiles) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "plimsy_textfile_test";
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, std::string_view bytes) {
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return (dir / name).string();
    };
    // gzip of "Dog\r\ndog\r\nowl", then the same member twice (concatenated members are valid).
    const std::string gz(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x73\xc9\x4f\xe7\xe5\x4a\x01\x11\xf9\xe5\x39\x00\x76\x0b\xcb"
        "\xfd\x0d"
        "\x00\x00\x00",
        30);
    EXPECT_EQ(TextFile::Read(write("words.txt", "plain\n")), "plain\n");
    EXPECT_EQ(TextFile::Read(write("words.txt.gz", gz)), "Dog\r\ndog\r\nowl");
    EXPECT_EQ(TextFile::Read(write("twice.gz", gz + gz)), "Dog\r\ndog\r\nowlDog\r\ndog\r\nowl");

    const struct {
        std::string name;
        std::string bytes;
        std::string message;
    } bad[] = {
        {"truncated.gz", gz.substr(0, 20), "truncated gzip data"},
        {"text.gz", "not gzip at all", "not gzip data"},
        {"corrupt.gz", gz.substr(0, 10) + std::string(20, '\xff'), "corrupt gzip data"},
    };
    for (const auto& b : bad) {
        try {
            TextFile::Read(write(b.name, b.bytes));
            ADD_FAILURE() << b.name;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(TextFile::Read((dir / "missing.txt").string()), DataError);
    EXPECT_THROW(TextFile::Read(dir.string()), DataError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace plimsy
