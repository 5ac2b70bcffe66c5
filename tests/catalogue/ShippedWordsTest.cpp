// The shipped word data leaves the generator room: every board length has enough graded
// candidates to draw from without falling back to the ungraded list, and every candidate is
// an acceptable word of its language that no block list holds (a rebuild that loses a
// reviewed list, or a source that changes under it, shows here before any level is made).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "LevelGeneration/catalogue/CatalogueChecker.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "LevelGeneration/Types.h"

namespace plimsy {
namespace {

const std::string kWords = std::string(PLIMSY_SOURCE_DIR) + "/data/words";

// Italian and Spanish have only a few hundred three-letter words at all, mostly verb forms,
// function words, plurals and loans, and French and German few more; these floors are what
// their ordinary nouns give once letter names, units, abbreviations and plurals are out. Each
// is still well above the 30 graded candidates under which the generator gives up grading.
int Floor(LanguageCode code, size_t length) {
    if (length == 3 && code == LanguageCode::Italian) return 60;
    if (length == 3 && code == LanguageCode::Spanish) return 90;
    if (length == 3 && code == LanguageCode::German) return 130;
    if (length == 3 && code == LanguageCode::French) return 140;
    return 150;
}

TEST(ShippedWordsTest, CandidatesAreGradedAcceptableAndUnblocked) {
    for (int i = 0; i < kLanguageCount; ++i) {
        const auto code = static_cast<LanguageCode>(i);
        const std::string folder = kWords + "/" + std::string(LanguageLocale(code));
        SCOPED_TRACE(folder);
        const std::string all = TextFile::Read(folder + "/allwords.txt.gz");
        std::unordered_set<std::string_view> acceptable;
        for (const auto line : SplitLines(all)) acceptable.insert(line);
        const BlockList blocked = LoadBlockList(kWords, code);
        ASSERT_TRUE(blocked.present);

        const std::string nouns = TextFile::Read(folder + "/nouns.txt");
        std::map<size_t, int> perLength;
        for (const auto line : SplitLines(nouns)) {
            const auto trimmed = Trim(line);
            if (trimmed.empty()) continue;
            const size_t space = trimmed.find(' ');
            ASSERT_NE(space, std::string_view::npos) << trimmed;
            const std::string word(trimmed.substr(0, space));
            const std::string_view grade = trimmed.substr(space + 1);
            EXPECT_TRUE(grade == "0" || grade == "1" || grade == "2") << trimmed;
            EXPECT_TRUE(acceptable.count(word)) << word << " is not in allwords.txt.gz";
            EXPECT_FALSE(blocked.Blocks(word)) << word << " is on the block list";
            ++perLength[CharCount(word)];
        }
        for (size_t length = 3; length <= 10; ++length)
            EXPECT_GE(perLength[length], Floor(code, length)) << "length " << length;
    }
}

std::vector<std::string> Split(std::string_view line, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == separator) {
            out.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// What the reviewed lists and the standard rules took out of the hidden words is out of them
// (and a vulgar word or slur out of the bonus words too), and the groups of hidden words that
// must not share a level hold candidates only, each in one group: the level generator and the
// catalogue check rely on both files saying what the lists hold.
TEST(ShippedWordsTest, ReviewedWordsAreOutAndFamiliesHoldCandidates) {
    for (int i = 0; i < kLanguageCount; ++i) {
        const auto code = static_cast<LanguageCode>(i);
        const std::string folder = kWords + "/" + std::string(LanguageLocale(code));
        SCOPED_TRACE(folder);
        std::set<std::string> nouns;
        const std::string nounsText = TextFile::Read(folder + "/nouns.txt");
        for (const auto line : SplitLines(nounsText))
            if (!Trim(line).empty()) nouns.insert(Split(Trim(line), ' ').front());
        std::unordered_set<std::string> acceptable;
        const std::string all = TextFile::Read(folder + "/allwords.txt.gz");
        for (const auto line : SplitLines(all)) acceptable.emplace(line);

        std::string previous;
        const std::string reviewed = TextFile::Read(folder + "/reviewed.txt");
        for (const auto line : SplitLines(reviewed)) {
            if (line.empty()) continue;
            const auto f = Split(line, '\t');
            ASSERT_EQ(f.size(), 4u) << line;
            EXPECT_TRUE(f[1] == "sensitive" || f[1] == "drop") << line;
            EXPECT_FALSE(f[2].empty()) << line;
            EXPECT_LT(previous, f[0]) << "reviewed.txt is not sorted and unique at " << f[0];
            previous = f[0];
            EXPECT_FALSE(nouns.count(f[0])) << f[0] << " is reviewed out but still a candidate";
            if (f[1] == "sensitive" && (f[2] == "vulgar" || f[2] == "slur")) {
                EXPECT_FALSE(acceptable.count(f[0])) << f[0] << " is still a bonus word";
            }
        }

        std::set<std::string> grouped;
        const std::string families = TextFile::Read(folder + "/families.txt");
        for (const auto line : SplitLines(families)) {
            if (line.empty()) continue;
            const auto words = Split(line, ' ');
            EXPECT_GE(words.size(), 2u) << line;
            for (const auto& w : words) {
                EXPECT_TRUE(nouns.count(w)) << w << " is in a family but no candidate";
                EXPECT_TRUE(grouped.insert(w).second) << w << " is in two families";
            }
        }
    }
}

}  // namespace
}  // namespace plimsy
