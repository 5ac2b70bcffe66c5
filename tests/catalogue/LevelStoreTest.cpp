// The level store: what the writer puts in is what the index and the records give back, the
// selection lookup filters as play's GetLevels does, and damaged files are refused with the
// file's name instead of reaching play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "CatalogueFixture.h"
#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/catalogue/LevelStore.h"
#include "LevelGeneration/catalogue/LevelStoreWriter.h"
#include "LevelGeneration/TextFile.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;
using test::SyntheticLevel;

const std::vector<LanguageCode> kLanguages = {LanguageCode::English, LanguageCode::German};

class LevelStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("plimsy-store-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        fs::remove_all(dir_);
        levels_.clear();
        // Two sizes, and more records of one size than fit one block.
        for (int i = 0; i < 40; ++i) levels_.push_back(SyntheticLevel(100 + i, 3, 3, Difficulty::Easy, kLanguages, i));
        for (int i = 0; i < 5; ++i)
            levels_.push_back(SyntheticLevel(10 + i, 4, 5, Difficulty::Hard, kLanguages, 50 + i));
        levels_[41].nounSetUsed = 1;
        levels_[42].useAsRandomLevel = false;
        levels_[43].dailyDate = "2027-03-04";
        levels_[43].dailySize = DailyLevelSize::Medium;
        levels_[44].showHint = true;
        LevelStoreWriter::Write(dir_, kLanguages, levels_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Rewrites the index through a text edit, kept gzip'ed as the loader expects.
    void EditIndex(const std::function<void(std::string&)>& edit) {
        const std::string path = dir_ + "/" + LevelStore::kIndexFile;
        std::string text = TextFile::Read(path);
        edit(text);
        const std::string plain = dir_ + "/index.tsv";
        std::ofstream(plain, std::ios::binary) << text;
        ASSERT_EQ(std::system(("gzip -nf " + plain).c_str()), 0);  // replaces index.tsv.gz
    }

    std::string dir_;
    std::vector<LevelDefinition> levels_;
};

TEST_F(LevelStoreTest, IndexAndRecordsGiveBackWhatWasWritten) {
    const LevelStore store = LevelStore::Open(dir_);
    EXPECT_EQ(store.Languages(), kLanguages);
    EXPECT_EQ(store.Shards().size(), 2u);
    ASSERT_EQ(store.Entries().size(), levels_.size());
    EXPECT_EQ(store.Entries().front().Id, 10);  // ascending ids
    for (const LevelDefinition& original : levels_) {
        const LevelEntry* e = store.Find(original.Id);
        ASSERT_NE(e, nullptr) << original.Id;
        EXPECT_EQ(e->width, original.width);
        EXPECT_EQ(e->dailyDate, original.dailyDate);
        EXPECT_EQ(e->words[static_cast<size_t>(LanguageCode::German)], JoinHiddenWords(original, LanguageCode::German));
        EXPECT_TRUE(e->words[static_cast<size_t>(LanguageCode::Swedish)].empty());
        EXPECT_EQ(LevelToJson(store.LoadLevel(*e)), LevelToJson(original));
    }
    EXPECT_EQ(store.Find(99), nullptr);
    size_t visited = 0;
    store.ForEachLevel([&](const LevelEntry& e, LevelDefinition& level) {
        EXPECT_EQ(e.Id, level.Id);
        ++visited;
    });
    EXPECT_EQ(visited, levels_.size());
    // The shards are ordinary gzip files: the concatenated blocks read as one stream.
    const std::string shard = TextFile::Read(dir_ + "/3x3.jsonl.gz");
    EXPECT_EQ(std::count(shard.begin(), shard.end(), '\n'), 40);
}

TEST_F(LevelStoreTest, GetLevelsFiltersAsLevelSelectionDoes) {
    const LevelStore store = LevelStore::Open(dir_);
    struct Case {
        int w, h;
        Difficulty d;
        bool set2;
        size_t expected;
    } cases[] = {
        {3, 3, Difficulty::Easy, false, 40}, {3, 3, Difficulty::Medium, true, 0},
        {4, 5, Difficulty::Hard, true, 4},   // the level kept from random choice is left out
        {4, 5, Difficulty::Hard, false, 3},  // and so is the second-set level
        {5, 4, Difficulty::Hard, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.GetLevels(c.w, c.h, c.d, c.set2).size(), c.expected) << c.w << "x" << c.h << " " << c.set2;
}

TEST_F(LevelStoreTest, PlayedWordsTestLooksAtTheLanguageAsked) {
    const LevelStore store = LevelStore::Open(dir_);
    const LevelEntry& e = *store.Find(100);
    const auto english = e.HiddenWords(LanguageCode::English);
    ASSERT_EQ(english.size(), 3u);
    EXPECT_FALSE(e.IncludesAnyWord(LanguageCode::English, {}));
    EXPECT_TRUE(e.IncludesAnyWord(LanguageCode::English, {"zzz", std::string(english[1])}));
    const auto german = e.HiddenWords(LanguageCode::German);
    EXPECT_FALSE(e.IncludesAnyWord(LanguageCode::English, {std::string(german[1])}));
    EXPECT_TRUE(e.IncludesAnyWord(LanguageCode::German, {std::string(german[1])}));
}

TEST_F(LevelStoreTest, DamagedIndexIsRefusedNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> edit;
        const char* message;
    };
    auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](std::string& text) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
    };
    const std::vector<Case> cases = {
        {"header", replace("plimsy-levels\t1", "plimsy-levels\t9"), "format version 9"},
        {"language", replace("languages\ten\tde", "languages\ten\txx"), "unknown language \"xx\""},
        {"control character", replace("languages\ten\tde", "languages\ten\tx\ry"), "unknown language \"x\\ry\""},
        {"shard name", replace("shard\t3x3.jsonl.gz", "shard\t../3x3.jsonl.gz"), "plain file name"},
        {"difficulty", replace("level\t10\t4\t5\t2", "level\t10\t4\t5\t7"), "difficulty must be 0-2"},
        {"date", replace("2027-03-04", "2027-13-04"), "is not yyyy-MM-dd"},
        {"duplicate id", replace("level\t11\t", "level\t10\t"), "the id is used twice"},
        {"empty word", [](std::string& t) { t.replace(t.rfind('\t') + 1, 0, " "); }, "an empty word"},
        {"word count", [](std::string& t) { t.replace(t.rfind('\t') + 1, 0, "extra "); }, "words where en has"},
        {"block past end",
         [](std::string& t) {
             const size_t at = t.find("level\t100\t");
             const std::string row = t.substr(at, t.find('\n', at) - at);
             std::vector<std::string> f;
             std::stringstream ss(row);
             for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
             f[11] = "99999999";
             std::string joined;
             for (const auto& x : f) joined += (joined.empty() ? "" : "\t") + x;
             t.replace(at, row.size(), joined);
         },
         "lies past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EditIndex(c.edit);
        try {
            LevelStore::Open(dir_);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("index.tsv.gz"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(LevelStoreTest, RecordThatDisagreesWithItsEntryIsRefused) {
    // The index promises other words than the record holds: selection would have judged the
    // level by words the board does not show.
    const LevelStore original = LevelStore::Open(dir_);
    const std::string word(original.Find(100)->HiddenWords(LanguageCode::English)[0]);
    EditIndex([&](std::string& text) {
        const size_t row = text.find("level\t100\t");
        const size_t at = text.find(word, row);
        text.replace(at, word.size(), "qqq");
    });
    const LevelStore store = LevelStore::Open(dir_);
    try {
        store.LoadLevel(*store.Find(100));
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("3x3.jsonl.gz: level 100: the record's en words differ"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_NO_THROW(store.LoadLevel(*store.Find(101)));
    fs::remove(dir_ + "/4x5.jsonl.gz");
    try {
        LevelStore::Open(dir_);
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("4x5.jsonl.gz: cannot read"), std::string::npos) << e.what();
    }
}

TEST(LevelStoreWriterTest, RefusesLevelsPlayCouldNotUse) {
    const std::string dir = (fs::temp_directory_path() / ("plimsy-writer-" + std::to_string(getpid()))).string();
    LevelDefinition good = SyntheticLevel(1, 3, 3, Difficulty::Easy, kLanguages, 1);
    struct Case {
        const char* what;
        std::function<void(std::vector<LevelDefinition>&)> edit;
        const char* message;
    } cases[] = {
        {"duplicate id", [&](auto& l) { l.push_back(good); }, "the id is used twice"},
        {"missing language", [](auto& l) { l[0].sequences[1].ClearWords(LanguageCode::German); }, "has no German word"},
        {"white space", [](auto& l) { l[0].sequences[0].AddWord(LanguageCode::English, "a b"); }, "holds white space"},
        {"shape",
         [](auto& l) {
             l[0].sequences[0].positions[1] = {2, 2};
         },
         "not straight neighbours"},
        {"word length", [](auto& l) { l[0].sequences[0].AddWord(LanguageCode::German, "viellänger"); },
         "letters for a path of"},
        {"date", [](auto& l) { l[0].dailyDate = "2027-02-29"; }, "dailyDate \"2027-02-29\": not a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LevelDefinition> levels = {good};
        c.edit(levels);
        try {
            LevelStoreWriter::Write(dir, kLanguages, levels);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(dir + "/" + LevelStore::kIndexFile));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace plimsy
