// The shipped word data leaves the generator room: every board length has enough graded
// candidates to draw from without falling back to the ungraded list, and every candidate is
// an acceptable word of its language that no block list holds (a rebuild that loses a
// reviewed list, or a source that changes under it, shows here before any level is made).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>

#include "LevelGeneration/catalogue/CatalogueChecker.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "LevelGeneration/Types.h"

namespace plimsy {
namespace {

const std::string kWords = std::string(PLIMSY_SOURCE_DIR) + "/data/words";

// Italian and Spanish have only a few hundred three-letter words at all, mostly verb forms
// and function words; these floors are what their ordinary nouns give.
int Floor(LanguageCode code, size_t length) {
    if (length == 3 && code == LanguageCode::Italian) return 105;
    if (length == 3 && code == LanguageCode::Spanish) return 125;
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

}  // namespace
}  // namespace plimsy
