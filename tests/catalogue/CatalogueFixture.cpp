#include "CatalogueFixture.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "LevelGeneration/catalogue/CatalogueJson.h"
#include "LevelGeneration/catalogue/LevelStoreWriter.h"
#include "LevelGeneration/Text.h"

namespace plimsy::test {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Latin and Greek lower-case letters: enough distinct letters for a 6 x 6 board.
std::u32string Alphabet() {
    std::u32string letters;
    for (char32_t c = U'a'; c <= U'z'; ++c) letters += c;
    for (char32_t c = U'α'; c <= U'ω'; ++c)
        if (c != U'ς') letters += c;
    return letters;
}

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void WriteJson(const std::string& path, const json& value) { Write(path, value.dump(2)); }

LevelTemplate Template(int w, int h, Difficulty d) {
    LevelTemplate t;
    t.boardSize = {w, h};
    t.difficulty = d;
    t.NounSet2Levels = false;
    return t;
}

}  // namespace

LevelDefinition SyntheticLevel(int32_t id, int32_t width, int32_t height, Difficulty difficulty,
                               const std::vector<LanguageCode>& languages, int serial) {
    std::u32string pool = Alphabet();
    // A permutation per serial (a small LCG shuffle), so levels differ but stay reproducible.
    uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(serial + 1);
    for (size_t i = pool.size() - 1; i > 0; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(pool[i], pool[(state >> 33) % (i + 1)]);
    }
    LevelDefinition level;
    level.Id = id;
    level.name = "synthetic-" + std::to_string(id);
    level.width = width;
    level.height = height;
    level.difficulty = difficulty;
    size_t next = 0;
    for (int32_t y = 0; y < height; ++y) {
        Sequence s;
        std::u32string row;
        for (int32_t x = 0; x < width; ++x) {
            s.positions.push_back({x, y});
            row += pool[next++];
        }
        for (size_t k = 0; k < languages.size(); ++k) {
            // Each language spells the row in its own order; the first letter stays the start.
            std::u32string word = row;
            if (k % 2 == 1) std::reverse(word.begin() + 1, word.end());
            s.words.push_back({languages[k], U32ToUtf8(word)});
        }
        level.sequences.push_back(std::move(s));
    }
    for (const LanguageCode code : languages) {
        LevelWords lw;
        lw.code = code;
        lw.CreateTrie({});
        level.allWords.push_back(std::move(lw));
    }
    return level;
}

CatalogueFixture::CatalogueFixture(const std::string& name) {
    dataDir_ = (fs::temp_directory_path() / ("plimsy-catalogue-" + name + "-" + std::to_string(getpid()))).string();
    fs::remove_all(dataDir_);
    const json allLevels = {"../levels/core", "../levels/daily", "../levels/event"};
    WriteJson(Path("modes/core.json"), {{"Type", 0},
                                        {"packBundle", "../catalogue/core-packs.json"},
                                        {"title", {{"key", "LEVEL_TITLE_CORE"}, {"arguments", 1}}},
                                        {"typeLevels", "../levels/core"},
                                        {"allLevels", allLevels}});
    WriteJson(Path("modes/daily.json"), {{"Type", "Daily"},
                                         {"packBundle", "../catalogue/daily-packs.json"},
                                         {"title", {{"key", "LEVEL_TITLE_DAILY"}, {"arguments", 1}}},
                                         {"typeLevels", "../levels/daily"},
                                         {"allLevels", allLevels},
                                         {"dailyMonthImages", "../daily/months.json"}});
    WriteJson(Path("modes/event.json"), {{"Type", 2},
                                         {"packBundle", "../events/fair/tiers.json"},
                                         {"title", {{"key", "LEVEL_TITLE_EVENT"}, {"arguments", 1}}},
                                         {"typeLevels", "../levels/event"},
                                         {"allLevels", allLevels},
                                         {"events", {"../events/fair/event.json"}}});

    GamePackBundle corePacks;
    corePacks.allGamePacks.emplace_back();
    LevelPack first;
    first.packLevels = {Template(4, 4, Difficulty::Easy), Template(4, 4, Difficulty::Easy),
                        Template(4, 4, Difficulty::Easy)};
    corePacks.allGamePacks[0].packs.push_back(first);
    LevelPack soon = first;
    soon.SetId(1);
    soon.comingSoonPack = true;
    soon.packLevels.resize(1);
    corePacks.comingSoonPack.packs.push_back(soon);
    Write(Path("catalogue/core-packs.json"), CatalogueToJson(corePacks));

    GamePackBundle dailyPacks;
    dailyPacks.allGamePacks.emplace_back();
    dailyPacks.allGamePacks[0].packType = GameModeType::Daily;
    LevelPack day;
    day.packLevels = {Template(3, 3, Difficulty::Easy), Template(4, 4, Difficulty::Medium),
                      Template(6, 6, Difficulty::Hard)};
    dailyPacks.allGamePacks[0].packs.push_back(day);
    day.SetId(1);
    day.comingSoonPack = true;
    dailyPacks.comingSoonPack.packs.push_back(day);
    Write(Path("catalogue/daily-packs.json"), CatalogueToJson(dailyPacks));

    json months = json::array();
    for (int m = 1; m <= 12; ++m)
        months.push_back(
            {{"month", m},
             {"name", "badge_" + std::to_string(m)},
             {"visuals", {{"image", "month_" + std::to_string(m)}, {"color", "#336699"}}},
             {"banner", "banner_" + std::to_string(m)},
             {"rewardTiers", {{{"tier", 7}, {"reward", "week_gift"}}, {{"tier", 28}, {"reward", "month_gift"}}}}});
    WriteJson(Path("daily/months.json"), {{"monthBadges", months}, {"dailyGift", "gift"}, {"payToEnter", "unlock"}});

    GamePackBundle tiers;
    tiers.allGamePacks.emplace_back();
    tiers.allGamePacks[0].packType = GameModeType::Event;
    LevelPack tier;
    tier.packLevels = {Template(3, 3, Difficulty::Easy), Template(3, 3, Difficulty::Easy),
                       Template(3, 3, Difficulty::Easy)};
    tiers.allGamePacks[0].packs.push_back(tier);
    LevelPack none;
    none.SetId(1);
    none.comingSoonPack = true;
    none.packLevels.clear();
    tiers.comingSoonPack.packs.push_back(none);
    Write(Path("events/fair/tiers.json"), CatalogueToJson(tiers));
    WriteJson(Path("events/fair/event.json"), {{"Id", "fair_2027"},
                                               {"duration", "7.00:00:00"},
                                               {"startDate", "06/01/2027"},
                                               {"advertiseDuration", "3.00:00:00"},
                                               {"tierPacks", "tiers.json"},
                                               {"eventTiers",
                                                {{{"title", "Stalls"},
                                                  {"visual", {{"image", "tier"}}},
                                                  {"blurredVisual", {{"image", "tier_blur"}}},
                                                  {"levelPack", 0}}}},
                                               {"rewardTiers", {{{"tier", 3}, {"reward", "fair_bundle"}}}}});

    Write(Path("words/en/blocklist.txt"), "# test list\nbanned\n");
    Write(Path("words/en/allowlist.txt"), "");
    Write(Path("words/sv/blocklist.txt"), "förbjuden\n");

    int serial = 0, id = 1;
    auto add = [&](std::vector<LevelDefinition>& into, int count, int w, int h, Difficulty d, GameModeType mode,
                   const std::vector<LanguageCode>& langs) {
        for (int i = 0; i < count; ++i) {
            LevelDefinition level = SyntheticLevel(id++, w, h, d, langs, serial++);
            level.gameModeType = mode;
            into.push_back(std::move(level));
        }
    };
    add(core, 30, 4, 4, Difficulty::Easy, GameModeType::Core, languages);
    // The fallback sizes of the core template.
    add(core, 30, 4, 3, Difficulty::Easy, GameModeType::Core, languages);
    add(core, 30, 3, 3, Difficulty::Easy, GameModeType::Core, languages);
    add(daily, 30, 3, 3, Difficulty::Easy, GameModeType::Daily, languages);
    add(daily, 30, 4, 4, Difficulty::Medium, GameModeType::Daily, languages);
    add(daily, 30, 6, 6, Difficulty::Hard, GameModeType::Daily, languages);
    // The fallback sizes of the daily templates.
    add(daily, 30, 4, 3, Difficulty::Medium, GameModeType::Daily, languages);
    add(daily, 30, 3, 3, Difficulty::Medium, GameModeType::Daily, languages);
    add(daily, 30, 6, 5, Difficulty::Hard, GameModeType::Daily, languages);
    add(daily, 30, 5, 5, Difficulty::Hard, GameModeType::Daily, languages);
    add(event, 30, 3, 3, Difficulty::Easy, GameModeType::Event, {LanguageCode::English});
    // Two days, a Small, a Medium and a Big level each.
    const char* days[] = {"2027-01-01", "2027-01-02"};
    for (int d = 0; d < 2; ++d)
        for (int block = 0; block < 3; ++block) {
            LevelDefinition& level = daily[static_cast<size_t>(block * 30 + d)];
            level.dailyDate = days[d];
            level.dailySize = static_cast<DailyLevelSize>(block);
        }
    // Every hidden word is a candidate, so the repetition cap has its pools.
    for (const LanguageCode code : languages) {
        std::string nouns;
        for (const auto* store : {&core, &daily, &event})
            for (const LevelDefinition& level : *store)
                for (const auto& s : level.sequences)
                    if (!s.GetWord(code).empty()) nouns += s.GetWord(code) + " 0\n";
        Write(Path("words/" + std::string(LanguageLocale(code)) + "/nouns.txt"), nouns);
    }
    WriteStores();
}

CatalogueFixture::~CatalogueFixture() {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

void CatalogueFixture::WriteStores() const {
    LevelStoreWriter::Write(Path("levels/core"), languages, core);
    LevelStoreWriter::Write(Path("levels/daily"), languages, daily);
    LevelStoreWriter::Write(Path("levels/event"), {LanguageCode::English}, event);
}

}  // namespace plimsy::test
