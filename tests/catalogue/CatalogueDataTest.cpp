// The catalogue around the levels: what templates ask of the store, the mode, daily and event
// files and their refusals, and the catalogue check, proved on a small complete catalogue and
// on copies of it with one thing broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "LevelGeneration/catalogue/CatalogueChecker.h"
#include "CatalogueFixture.h"
#include "LevelGeneration/catalogue/EventData.h"
#include "LevelGeneration/catalogue/LevelDemand.h"
#include "LevelGeneration/catalogue/ShippedCatalogue.h"
#include "LevelGeneration/Text.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void RewriteJson(const std::string& path, const std::function<void(json&)>& edit) {
    json value = json::parse(std::ifstream(path));
    edit(value);
    std::ofstream(path) << value.dump(2);
}

bool HasAsk(const std::vector<LevelAsk>& asks, int w, int h, Difficulty d) {
    return std::find(asks.begin(), asks.end(), LevelAsk{{w, h}, d}) != asks.end();
}

TEST(LevelDemandTest, RandomTemplatesAskForEverySizeAfterClampingAndEveryDifficulty) {
    LevelTemplate t;
    t.RandomSize = true;
    t.WidthRange = {5, 5};
    t.HeightRange = {3, 9};
    t.difficulty = Difficulty::Hard;
    // Heights below the width become the width, more than two above become width + 1.
    const auto asks = LevelDemand::Asks(t);
    EXPECT_EQ(asks.size(), 3u);
    EXPECT_TRUE(HasAsk(asks, 5, 5, Difficulty::Hard));
    EXPECT_TRUE(HasAsk(asks, 5, 6, Difficulty::Hard));
    EXPECT_TRUE(HasAsk(asks, 5, 7, Difficulty::Hard));
    t.RandomDifficulty = true;
    EXPECT_EQ(LevelDemand::Asks(t).size(), 9u);

    LevelDemand demand;
    LevelTemplate fixed;
    fixed.boardSize = {4, 4};
    demand.AddTemplate(fixed);
    demand.AddTemplate(fixed);
    LevelTemplate small;  // 3 x 3: its fallbacks would be narrower than any board made
    demand.AddTemplate(small);
    EXPECT_EQ(demand.Places().at(LevelKind{4, 4, Difficulty::Easy, true}), 2);
    const auto fallbacks = demand.FallbackKinds();
    ASSERT_EQ(fallbacks.size(), 1u);  // (4, 3); (3, 3) is asked for directly
    EXPECT_EQ(fallbacks[0], (LevelKind{4, 3, Difficulty::Easy, true}));
    EXPECT_EQ(LevelDemand::Required(4), 30);
    EXPECT_EQ(LevelDemand::Required(20), 40);

    LevelTemplate overridden;
    overridden.EnableLevelOverrides = true;
    overridden.overrideLevels.push_back({nullptr, LanguageCode::English, true, "tutorial/level-1.json"});
    EXPECT_TRUE(LevelDemand::ServedByOverride(overridden));
}

TEST(EventDataTest, DatesAndTimeSpansParseOnlyInTheirShippedForms) {
    EXPECT_EQ(ParseEventDate("07/02/2027")->ToIsoDate(), "2027-07-02");
    for (const char* bad : {"2027-07-02", "7/2/2027", "02/30/2027", "13/01/2027", ""})
        EXPECT_FALSE(ParseEventDate(bad)) << bad;
    struct Case {
        const char* text;
        double seconds;
    } good[] = {{"7", 7 * 86400.0},
                {"7.00:00:00", 7 * 86400.0},
                {"3.12:30", 3 * 86400.0 + 12 * 3600 + 30 * 60},
                {"01:02:03", 3723},
                {"1.00:00:00.5", 86400.5}};
    for (const Case& c : good) EXPECT_DOUBLE_EQ(ParseTimeSpanSeconds(c.text).value_or(-1), c.seconds) << c.text;
    for (const char* bad : {"7 days", "24:00:00", "1.2", "00:60", "1:2:3:4", "-1"})
        EXPECT_FALSE(ParseTimeSpanSeconds(bad)) << bad;
}

class CatalogueCheckTest : public ::testing::Test {
protected:
    CatalogueCheckTest() : fixture_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    CatalogueCheckResult Check() {
        const ShippedCatalogue catalogue = ShippedCatalogue::Load(fixture_.DataDir());
        CatalogueCheckOptions options;
        options.wordsDir = fixture_.Path("words");
        options.dailyFrom = "2027-01-01";
        options.dailyTo = "2027-01-02";
        return CatalogueChecker::Run(catalogue, options);
    }
    void EditJson(const std::string& relative, const std::function<void(json&)>& edit) {
        const std::string path = fixture_.Path(relative);
        json value = json::parse(std::ifstream(path));
        edit(value);
        std::ofstream(path) << value.dump(2);
    }
    static std::string Joined(const CatalogueCheckResult& r) {
        std::string all;
        for (const auto& p : r.problems) all += p + "\n";
        return all;
    }

    test::CatalogueFixture fixture_;
};

TEST_F(CatalogueCheckTest, CompleteCatalogueLoadsAndPasses) {
    const ShippedCatalogue catalogue = ShippedCatalogue::Load(fixture_.DataDir());
    EXPECT_EQ(catalogue.Mode(GameModeType::Daily).dailyMonthImages->monthBadges.size(), 12u);
    EXPECT_EQ(catalogue.Mode(GameModeType::Event).events.at(0).eventTiers.size(), 1u);
    EXPECT_EQ(catalogue.Stores().size(), 3u);  // every mode's allLevels shares the three stores
    const LevelStore* store = nullptr;
    ASSERT_NE(catalogue.FindLevel(91, &store), nullptr);  // the first daily level
    EXPECT_EQ(store, catalogue.Mode(GameModeType::Daily).typeLevels.get());
    const CatalogueCheckResult result = Check();
    EXPECT_TRUE(result.Passed()) << Joined(result);
    EXPECT_EQ(result.levelsChecked, fixture_.core.size() + fixture_.daily.size() + fixture_.event.size());
}

// Month pictures and banners the daily data names must be shipped pictures.
TEST_F(CatalogueCheckTest, MonthPicturesMustExist) {
    const std::string assets = fixture_.Path("assets");
    std::filesystem::create_directories(assets);
    for (int m = 1; m <= 12; ++m) {
        std::ofstream(assets + "/month_" + std::to_string(m) + ".svg") << "<svg/>";
        if (m != 5) std::ofstream(assets + "/banner_" + std::to_string(m) + ".png") << "png";
    }
    const ShippedCatalogue catalogue = ShippedCatalogue::Load(fixture_.DataDir());
    CatalogueCheckOptions options;
    options.wordsDir = fixture_.Path("words");
    options.dailyFrom = "2027-01-01";
    options.dailyTo = "2027-01-02";
    options.assetsDir = assets;
    const CatalogueCheckResult result = CatalogueChecker::Run(catalogue, options);
    ASSERT_EQ(result.problems.size(), 1u) << Joined(result);
    EXPECT_NE(result.problems[0].find("month 5: no picture \"banner_5\""), std::string::npos) << result.problems[0];
}

TEST_F(CatalogueCheckTest, EachBrokenPieceIsReported) {
    struct Case {
        const char* what;
        std::function<void(test::CatalogueFixture&)> breakIt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"ambiguous level",
         [](auto& f) {
             // The first row's last two letters also follow its second letter in the second row:
             // the first word can be traced off its own cells.
             auto& s = f.core[0].sequences;
             const std::u32string first = Utf8ToU32(s[0].GetWord(LanguageCode::English));
             std::u32string second = Utf8ToU32(s[1].GetWord(LanguageCode::English));
             second[1] = first[2];
             second[2] = first[3];
             s[1].AddWord(LanguageCode::English, U32ToUtf8(second));
         },
         "does not verify"},
        {"blocked hidden word",
         [](auto& f) {
             // A row of the same length, a word of its own: it still verifies.
             f.core[1].sequences[0].AddWord(LanguageCode::English, "bann");
             std::ofstream(f.Path("words/en/blocklist.txt")) << "bann\n";
         },
         "hidden word \"bann\" is on the block list"},
        {"blocked bonus word", [](auto& f) { f.core[2].allWords[1].CreateTrie({"förbjuden"}); },
         "bonus word \"förbjuden\" is on the block list"},
        {"reviewed hidden word",
         [](auto& f) {
             std::ofstream(f.Path("words/en/reviewed.txt")) << "# word, action, tag, reason\n"
                                                            << f.core[3].sequences[0].GetWord(LanguageCode::English)
                                                            << "\tsensitive\tviolence\tnot for a family game\n";
         },
         "is on the reviewed list (sensitive, violence: not for a family game)"},
        {"two words of one family in a level",
         [](auto& f) {
             const auto& s = f.core[4].sequences;
             std::ofstream(f.Path("words/sv/families.txt"))
                 << s[1].GetWord(LanguageCode::Swedish) << " " << s[2].GetWord(LanguageCode::Swedish) << "\n";
         },
         "are of one word family"},
        {"word above the repetition cap",
         [](auto& f) {
             // Letters no other word uses, so the levels still verify; every other 4-letter
             // word is used once, so the cap is the floor of 3.
             for (size_t i = 10; i < 14; ++i) f.core[i].sequences[0].AddWord(LanguageCode::English, "жзий");
         },
         "the English word \"жзий\" is hidden in 4 levels, above the cap of 3"},
        {"missing block list", [](auto& f) { fs::remove(f.Path("words/sv/blocklist.txt")); },
         "sv/blocklist.txt is missing"},
        {"pool too small", [](auto& f) { f.core.resize(29); }, "core 4x4 Easy set1: 29 levels, 30 needed"},
        {"template cannot be served",
         [](auto& f) {
             for (auto& l : f.event) l.difficulty = Difficulty::Medium;
         },
         "event fair_2027 tier 0 place 0 (3x3 Easy set1): no level to serve it"},
        {"day without its levels", [](auto& f) { f.daily[1].dailyDate.clear(); }, "daily 2027-01-02 Small: no level"},
        // The fair's one tier gives 3 items. A claim above 2 completes an event, so a reward
        // there before the last one, or a last one short of every item, shuts play early.
        {"event completed before its last reward",
         [](auto& f) {
             RewriteJson(f.Path("events/fair/event.json"), [](json& j) {
                 j["rewardTiers"] = {{{"tier", 3}, {"reward", "fair_bundle"}},
                                     {{"tier", 4}, {"reward", "fair_bundle"}}};
             });
         },
         "claiming the reward at 3 items would complete the event before its last reward"},
        {"event's last reward before the last item",
         [](auto& f) {
             RewriteJson(f.Path("events/fair/event.json"), [](json& j) { j["rewardTiers"][0]["tier"] = 2; });
         },
         "the last reward opens at 2 items, not with the last of the 3 items"},
        {"fixed pool repeats a word",
         [](auto& f) {
             // Every 4 x 4 level shares one English word with the first: the pack's second
             // place cannot avoid meeting it again.
             const std::string word = f.core[0].sequences[0].GetWord(LanguageCode::English);
             for (size_t i = 0; i < 30; ++i) f.core[i].sequences[0].AddWord(LanguageCode::English, word);
         },
         "in English every candidate repeats a hidden word of four or more letters met earlier in the pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CatalogueFixture broken(std::string("broken-") + std::to_string(&c - cases.data()));
        c.breakIt(broken);
        broken.WriteStores();
        const ShippedCatalogue catalogue = ShippedCatalogue::Load(broken.DataDir());
        CatalogueCheckOptions options;
        options.wordsDir = broken.Path("words");
        options.dailyFrom = "2027-01-01";
        options.dailyTo = "2027-01-02";
        const auto result = CatalogueChecker::Run(catalogue, options);
        EXPECT_FALSE(result.Passed());
        EXPECT_NE(Joined(result).find(c.expected), std::string::npos) << Joined(result);
    }
}

TEST_F(CatalogueCheckTest, FilesThatPlayCannotUseAreRefusedOnLoad) {
    struct Case {
        const char* file;
        std::function<void(json&)> edit;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"modes/core.json", [](json& j) { j["typeLevels"] = "../../elsewhere"; }, "leads outside the data folder"},
        {"modes/core.json", [](json& j) { j["Type"] = 2; }, "Type: expected 0 for this file"},
        {"modes/core.json", [](json& j) { j["title"]["arguments"] = 0; }, "one numeric argument"},
        {"modes/core.json", [](json& j) { j["allLevels"] = {"../levels/daily"}; }, "must include the typeLevels store"},
        {"daily/months.json", [](json& j) { j["monthBadges"][1]["month"] = 1; }, "month 1 is listed twice"},
        {"daily/months.json", [](json& j) { j["monthBadges"][0]["rewardTiers"][1]["tier"] = 3; }, "tiers must ascend"},
        {"events/fair/event.json", [](json& j) { j["startDate"] = "2027-06-01"; }, "is not a date MM/dd/yyyy"},
        {"events/fair/event.json", [](json& j) { j["eventTiers"][0]["levelPack"] = 1; },
         "must play the pack with id 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.expected);
        test::CatalogueFixture broken("load");
        const std::string path = broken.Path(c.file);
        json value = json::parse(std::ifstream(path));
        c.edit(value);
        std::ofstream(path) << value.dump(2);
        try {
            ShippedCatalogue::Load(broken.DataDir());
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // A level id in two stores: progress records name levels by id alone.
    test::CatalogueFixture twice("twice");
    twice.event[0].Id = twice.core[0].Id;
    twice.WriteStores();
    EXPECT_THROW(ShippedCatalogue::Load(twice.DataDir()), DataError);
}

}  // namespace
}  // namespace plimsy
