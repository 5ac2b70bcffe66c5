// The catalogue's JSON form: reading with defaults, writing back, and the messages for
// catalogues that must be refused.
#include <gtest/gtest.h>

#include <string>

#include "LevelGeneration/catalogue/CatalogueJson.h"

namespace plimsy {
namespace {

const std::string kFixtures = std::string(PLIMSY_SOURCE_DIR) + "/tests/catalogue/fixtures";

// A catalogue whose third template of pack 1 is the given text, so messages point at
// allGamePacks[0].packs[1].packLevels[2].
std::string WithTemplate(const std::string& t) {
    return R"({"allGamePacks":[{"packs":[{"id":0},{"id":1,"packLevels":[{},{},)" + t +
           R"(]}]}],"comingSoonPack":{"packs":[{"id":2}]}})";
}

std::string WithPack(const std::string& p) {
    return R"({"allGamePacks":[{"packs":[{"id":0},)" + p + R"(]}],"comingSoonPack":{"packs":[{"id":2}]}})";
}

std::string ErrorOf(const std::string& text, const std::string& baseDir = kFixtures) {
    try {
        CatalogueFromJson(text, baseDir);
    } catch (const DataError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(CatalogueJsonTest, FixtureLoadsWithDefaultsForMissingFields) {
    std::vector<std::string> warnings;
    const GamePackBundle b = LoadCatalogueFile(kFixtures + "/catalogue.json", &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_EQ(b.allGamePacks.size(), 1u);
    const PackCollection& core = b.allGamePacks[0];
    EXPECT_EQ(core.packType, GameModeType::Core);
    ASSERT_EQ(core.packs.size(), 2u);

    const LevelPack& forest = core.packs[0];
    EXPECT_EQ(forest.packLevels.size(), 10u);  // no packLevels: the ten defaults
    EXPECT_EQ(forest.packLevels[5].difficulty, Difficulty::Hard);
    EXPECT_EQ(forest.GetPackName(LanguageCode::Swedish), "Skog");
    EXPECT_EQ(forest.GetPackName(LanguageCode::French), "Forest");
    EXPECT_EQ(forest.packVisuals.image, "pack_forest");
    EXPECT_EQ(forest.packVisuals.color, (Color{0x33 / 255.0f, 0xAA / 255.0f, 0x55 / 255.0f, 1.0f}));
    EXPECT_EQ(forest.packVisuals.overrideLevelColor, (Color{0, 0, 0, 0}));

    const LevelPack& sea = core.packs[1];
    EXPECT_EQ(sea.packVisuals.color, (Color{0.25f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(sea.packVisuals.overrideLevelColor.a, 0x80 / 255.0f);
    ASSERT_EQ(sea.packLevels.size(), 4u);
    const LevelTemplate& fixed = sea.packLevels[0];
    ASSERT_EQ(fixed.overrideLevels.size(), 1u);
    ASSERT_TRUE(fixed.overrideLevels[0].level);
    EXPECT_EQ(fixed.overrideLevels[0].level->Id, 9001);
    EXPECT_TRUE(fixed.overrideLevels[0].allLanguages);
    EXPECT_EQ(sea.packLevels[1].difficulty, Difficulty::Medium);  // given by name
    EXPECT_FALSE(sea.packLevels[1].NounSet2Levels);
    EXPECT_EQ(sea.packLevels[2].WidthRange, (GridPosition{5, 6}));
    EXPECT_EQ(sea.packLevels[2].boardSize, (GridPosition{3, 3}));
    const auto& mixed = sea.packLevels[3].overrideLevels;
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_FALSE(mixed[0].level);  // a single-language entry may carry none
    ASSERT_TRUE(mixed[1].level);
    EXPECT_EQ(mixed[1].level->Id, 9002);

    ASSERT_EQ(b.comingSoonPack.packs.size(), 1u);
    EXPECT_TRUE(b.comingSoonPack.packs[0].comingSoonPack);
    EXPECT_TRUE(b.comingSoonPack.packs[0].packLevels.empty());
}

TEST(CatalogueJsonTest, SavedCatalogueReadsBackTheSame) {
    const GamePackBundle b = LoadCatalogueFile(kFixtures + "/catalogue.json");
    const std::string saved = CatalogueToJson(b);
    EXPECT_NE(saved.find("\"levelRef\": \"levels/fixed.json\""), std::string::npos);  // not copied inline
    EXPECT_NE(saved.find("\"#33AA55FF\""), std::string::npos);
    EXPECT_NE(saved.find("\"sv\": \"Skog\""), std::string::npos);
    const GamePackBundle again = CatalogueFromJson(saved, kFixtures);
    EXPECT_EQ(CatalogueToJson(again), saved);
    EXPECT_EQ(again.allGamePacks[0].packs[1].packVisuals.color, b.allGamePacks[0].packs[1].packVisuals.color);
    EXPECT_EQ(again.allGamePacks[0].packs[1].packLevels[0].overrideLevels[0].level->Id, 9001);
}

TEST(CatalogueJsonTest, ColoursOffTheByteGridAreWrittenAsComponents) {
    GamePackBundle b;
    b.allGamePacks.resize(1);
    b.allGamePacks[0].packs.resize(1);
    b.allGamePacks[0].packs[0].packVisuals.color = {0.3f, 0.5f, 0.123456f, 1.0f};
    b.comingSoonPack.packs.resize(1);
    const GamePackBundle again = CatalogueFromJson(CatalogueToJson(b));
    const Color c = again.allGamePacks[0].packs[0].packVisuals.color;
    EXPECT_FLOAT_EQ(c.r, 0.3f);
    EXPECT_FLOAT_EQ(c.b, 0.123456f);
}

TEST(CatalogueJsonTest, WrongShapesAreRefusedNamingWhere) {
    const std::string deep = R"({"allGamePacks":)" + std::string(200, '[') + std::string(200, ']') + "}";
    const std::pair<std::string, std::string> cases[] = {
        {"[]", "top level: expected an object, got an array"},
        {R"({"allGamePacks": [)", "malformed JSON: parse error"},
        {deep, "malformed JSON: nested too deeply"},
        {R"({"allGamePacks": {}})", "allGamePacks: expected an array, got an object"},
        {R"({"allGamePacks": [{"packType": 3}]})", "allGamePacks[0].packType: expected a game mode type 0-2, found 3"},
        {WithTemplate(R"({"boardSize": [4, 4]})"),
         "allGamePacks[0].packs[1].packLevels[2].boardSize: expected an object, got an array"},
        {WithTemplate(R"({"boardSize": {"x": "4"}})"),
         "allGamePacks[0].packs[1].packLevels[2].boardSize.x: expected an integer, got \"4\""},
        {WithTemplate(R"({"difficulty": 3})"),
         "allGamePacks[0].packs[1].packLevels[2].difficulty: expected a difficulty 0-2, found 3"},
        {WithTemplate(R"({"difficulty": "Brutal"})"),
         "allGamePacks[0].packs[1].packLevels[2].difficulty: unknown difficulty \"Brutal\""},
        {WithTemplate(R"({"RandomSize": 1})"),
         "allGamePacks[0].packs[1].packLevels[2].RandomSize: expected true or false, got 1"},
        {WithTemplate(R"({"overrideLevels": [{"code": 8, "allLanguages": false}]})"),
         "allGamePacks[0].packs[1].packLevels[2].overrideLevels[0].code: expected a language 0-7, found 8"},
        {WithTemplate(R"({"overrideLevels": [{"level": {}, "levelRef": "levels/fixed.json"}]})"),
         "overrideLevels[0]: give either \"level\" or \"levelRef\", not both"},
        {WithTemplate(R"({"overrideLevels": [{"level": {"width": "wide"}}]})"),
         "allGamePacks[0].packs[1].packLevels[2].overrideLevels[0].level: level.width: expected an integer"},
        {WithTemplate(R"({"overrideLevels": [{"levelRef": "../fixtures/levels/fixed.json"}]})"),
         "overrideLevels[0].levelRef: must name a level file inside the catalogue's folder"},
        {WithTemplate(R"({"overrideLevels": [{"levelRef": "/etc/passwd"}]})"),
         "overrideLevels[0].levelRef: must name a level file inside the catalogue's folder"},
        {WithTemplate(R"({"overrideLevels": [{"levelRef": "levels/missing.json"}]})"),
         "overrideLevels[0].levelRef: levels/missing.json: cannot open"},
        {WithPack(R"({"id": 1, "packVisuals": {"color": "#12"}})"),
         "allGamePacks[0].packs[1].packVisuals.color: expected a colour"},
        {WithPack(R"({"id": 1, "packVisuals": {"color": [0, 128, 255, 255]}})"),
         "allGamePacks[0].packs[1].packVisuals.color: expected a colour"},
        {WithPack(R"({"id": 1, "packNames": {"xx": "?"}})"),
         "allGamePacks[0].packs[1].packNames: unknown language \"xx\""},
        {WithPack(R"({"id": 1, "packNames": {"sv": 5}})"), "allGamePacks[0].packs[1].packNames.sv: expected a string"},
        {WithPack(R"({"id": 1, "packLevels": {}})"), "allGamePacks[0].packs[1].packLevels: expected an array"},
    };
    for (const auto& [text, expected] : cases) {
        const std::string message = ErrorOf(text);
        EXPECT_NE(message.find(expected), std::string::npos) << "expected: " << expected << "\n     got: " << message;
    }
}

TEST(CatalogueJsonTest, CataloguesPlayCannotSurviveAreRefused) {
    const std::pair<std::string, std::string> cases[] = {
        {WithTemplate(R"({"boardSize": {"x": 0}})"),
         "allGamePacks[0].packs[1].packLevels[2].boardSize: width and height must be 1-1000, found 0 x 3"},
        {WithTemplate(R"({"boardSize": {"x": 4, "y": 2000000000}})"), "boardSize: width and height must be 1-1000"},
        {WithTemplate(R"({"WidthRange": {"x": 5, "y": 3}})"),
         "allGamePacks[0].packs[1].packLevels[2].WidthRange: expected 1 <= minimum <= maximum <= 1000, found (5, 3)"},
        {WithTemplate(R"({"HeightRange": {"x": 0, "y": 3}})"), "packLevels[2].HeightRange: expected 1 <= minimum"},
        {WithTemplate(R"({"overrideLevels": [{"code": 1}]})"),
         "packLevels[2].overrideLevels[0]: an entry for all languages needs a level"},
        {WithTemplate(R"({"overrideLevels": [{"level": {"width": 2, "height": 2, "sequences": []}}]})"),
         "packLevels[2].overrideLevels[0].level: "},
        {WithTemplate(
             R"({"overrideLevels": [{"level": {"width": 2, "height": 2, "sequences": [{"words": [{"word": "ox"}], "positions": [{"x": 0, "y": 0}, {"x": 5, "y": 0}]}]}}]})"),
         "packLevels[2].overrideLevels[0].level: "},
        {WithPack(R"({"id": 2})"),
         "allGamePacks[0].packs[1].id: expected 1 (pack ids run on by one within a collection), found 2"},
        {WithPack(R"({"id": 0})"), "allGamePacks[0].packs[1].id: expected 1"},
    };
    for (const auto& [text, expected] : cases) {
        const std::string message = ErrorOf(text);
        EXPECT_NE(message.find(expected), std::string::npos) << "expected: " << expected << "\n     got: " << message;
    }
}

TEST(CatalogueJsonTest, ProblemsPlaySurvivesAreWarnings) {
    std::vector<std::string> warnings;
    CatalogueFromJson(R"({"allGamePacks":[{"packs":[{"id":0},{"id":1}]},{"packType":1,"packs":[{"id":0}]}]})", {},
                      &warnings);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("allGamePacks[1].packs[0].id: 0 where the packs before it lead to 2"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("comingSoonPack: no packs"), std::string::npos) << warnings[1];
}

TEST(CatalogueJsonTest, FileErrorsStartWithThePath) {
    const std::string missing = kFixtures + "/no-such-catalogue.json";
    try {
        LoadCatalogueFile(missing);
        FAIL() << "loaded a missing file";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(missing + ": cannot open", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace plimsy
