// The designers' figures on the small fixture catalogue, with one repeated hidden word and a
// few graded ones.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "CatalogueFixture.h"
#include "LevelGeneration/catalogue/CatalogueReport.h"

namespace plimsy {
namespace {

std::string EnglishWord(const LevelDefinition& level, size_t row) { return level.sequences.at(row).words.at(0).word; }

TEST(CatalogueReportTest, CountsWordsGradesRepeatsKindsAndPacks) {
    test::CatalogueFixture f("report");
    const std::string repeated = EnglishWord(f.core[0], 0);
    f.core[1].sequences[0].words[0].word = repeated;
    f.WriteStores();
    std::filesystem::create_directories(f.Path("words/en"));
    // A word in both lists keeps its first-list grade.
    std::ofstream(f.Path("words/en/nouns.txt")) << EnglishWord(f.core[0], 1) << " 0\n"
                                                << EnglishWord(f.core[0], 2) << " 2\n";
    std::ofstream(f.Path("words/en/nouns2.txt")) << EnglishWord(f.core[0], 3) << "\n"
                                                 << EnglishWord(f.core[0], 1) << "\n";

    const CatalogueReport report = ReportOnCatalogue(ShippedCatalogue::Load(f.DataDir()), f.Path("words"));
    ASSERT_FALSE(report.error) << *report.error;

    const LanguageFigures& en = report.languages.at(LanguageCode::English);
    EXPECT_EQ(en.levels, f.core.size() + f.daily.size() + f.event.size());
    EXPECT_EQ(en.gradeMix.at("grade 0"), 1u);
    EXPECT_EQ(en.gradeMix.at("grade 2"), 1u);
    EXPECT_EQ(en.gradeMix.at("grade set2"), 1u);
    EXPECT_EQ(en.gradeMix.at("unlisted"), en.hiddenWords.total - 3);
    EXPECT_EQ(en.distinctHiddenWords, en.hiddenWords.total - 1);
    EXPECT_EQ(en.usedTwiceOrMore, 1u);
    EXPECT_EQ(en.usedFiveTimesOrMore, 0u);
    EXPECT_EQ(en.usedOnce, en.distinctHiddenWords - 1);
    ASSERT_EQ(en.mostUsed.size(), 10u);
    EXPECT_EQ(en.mostUsed[0], std::make_pair(repeated, size_t{2}));
    EXPECT_EQ(en.hiddenWords.min, 3u);
    EXPECT_EQ(en.hiddenWords.max, 6u);
    EXPECT_EQ(en.bonusWords.max, 0u);

    const LanguageFigures& sv = report.languages.at(LanguageCode::Swedish);
    EXPECT_EQ(sv.levels, f.core.size() + f.daily.size());
    EXPECT_EQ(sv.gradeMix.size(), 1u);  // no Swedish lists: every word unlisted

    ASSERT_EQ(report.modes.size(), 3u);
    for (const ModeFigures& m : report.modes) {
        const size_t byKind = std::accumulate(m.levelsByKind.begin(), m.levelsByKind.end(), size_t{0},
                                              [](size_t n, const auto& kind) { return n + kind.second; });
        EXPECT_EQ(byKind, m.levels) << m.name;
    }
    EXPECT_EQ(report.modes[0].name, "core");
    EXPECT_EQ(report.modes[0].levelsByKind.at("4x4 Easy set1"), 30u);

    // Event tiers are no packs of their own here: core and daily, each with its coming-soon pack.
    ASSERT_EQ(report.packs.size(), 4u);
    EXPECT_EQ(report.packs[0].counterId, "level_0_2");
    EXPECT_FALSE(report.packs[0].comingSoon);
    EXPECT_EQ(report.packs[1].counterId, "level_1_0");
    EXPECT_TRUE(report.packs[1].comingSoon);
    EXPECT_EQ(report.packs[2].mode, "daily");
}

}  // namespace
}  // namespace plimsy
