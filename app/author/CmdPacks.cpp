// plimsy-author packs: inspect a pack catalogue and run the authoring commands that fill its
// packs with level templates. Every draw comes from the shared random source, seeded with
// --seed (or a fresh seed that is printed), so a run can be replayed exactly.
#include <CLI/CLI.hpp>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>

#include "AuthorCommon.h"
#include "LevelGeneration/Quote.h"
#include "LevelGeneration/catalogue/CatalogueCopy.h"
#include "LevelGeneration/catalogue/CatalogueJson.h"
#include "LevelGeneration/catalogue/GamePackBundle.h"
#include "platform/Random.h"

namespace plimsy::author {
namespace {

using json = nlohmann::json;

constexpr const char* kModeNames[] = {"Core", "Daily", "Event"};

std::string ModeName(GameModeType t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < 3 ? kModeNames[i] : "Unknown";
}

GameModeType ParseModeOrThrow(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < 3; ++i) {
        std::string name = kModeNames[i];
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name || lower == std::to_string(i)) return static_cast<GameModeType>(i);
    }
    throw AuthorError("--collection: unknown game mode type " + QuoteForMessage(text) +
                      " (expected Core, Daily, Event or 0-2)");
}

GamePackBundle LoadOrThrow(const std::string& path) {
    std::vector<std::string> warnings;
    GamePackBundle bundle;
    try {
        bundle = LoadCatalogueFile(path, &warnings);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
    if (!Options().quiet)
        for (const auto& w : warnings) std::cerr << "plimsy-author: " << path << ": warning: " << w << "\n";
    return bundle;
}

void SaveOrThrow(GamePackBundle& bundle, const std::string& inPath, const std::string& outPath) {
    try {
        SaveCatalogueCopy(bundle, inPath, outPath);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
}

// Options shared by the commands that change a catalogue.
struct EditArgs {
    std::string catalogue;
    std::string output;
    std::optional<int32_t> seed;
    std::string collection;
    bool comingSoon = false;
    std::optional<int32_t> pack;
    bool all = false;
};

void AddEditOptions(CLI::App* cmd, EditArgs& args, bool packTarget) {
    cmd->add_option("CATALOGUE", args.catalogue, "Pack catalogue (JSON)")->required();
    cmd->add_option("-o,--output", args.output, "Write here instead of replacing CATALOGUE");
    cmd->add_option("--seed", args.seed, "Seed of the shared random source (default: a fresh seed, printed)");
    auto* collection = cmd->add_option("--collection", args.collection,
                                       "Only the collections of this game mode type (Core, Daily, Event or 0-2)");
    auto* soon = cmd->add_flag("--coming-soon", args.comingSoon, "The coming-soon collection instead");
    collection->excludes(soon);
    if (packTarget) {
        auto* pack = cmd->add_option("--pack", args.pack, "The pack with this id");
        auto* all = cmd->add_flag("--all", args.all, "Every pack of the chosen collections");
        pack->excludes(all);
    } else {
        cmd->add_flag("--all", args.all, "Every collection (when --collection is not given)");
    }
}

std::vector<PackCollection*> SelectCollections(GamePackBundle& bundle, const EditArgs& args) {
    if (args.comingSoon) return {&bundle.comingSoonPack};
    std::vector<PackCollection*> out;
    std::optional<GameModeType> type;
    if (!args.collection.empty()) type = ParseModeOrThrow(args.collection);
    for (auto& c : bundle.allGamePacks)
        if (!type || c.packType == *type) out.push_back(&c);
    if (type && out.empty()) throw AuthorError(args.catalogue + ": no collection of type " + ModeName(*type));
    return out;
}

std::vector<LevelPack*> SelectPacks(GamePackBundle& bundle, const EditArgs& args, const std::string& command) {
    if (!args.pack && !args.all) throw AuthorError(command + ": give --pack ID or --all");
    std::vector<LevelPack*> out;
    for (PackCollection* c : SelectCollections(bundle, args)) {
        for (auto& pack : c->packs) {
            if (args.all) {
                out.push_back(&pack);
            } else if (pack.id == *args.pack) {
                return {&pack};  // the first pack with that id, as play finds it
            }
        }
    }
    if (args.pack)
        throw AuthorError(args.catalogue + ": no pack with id " + std::to_string(*args.pack) +
                          (args.comingSoon           ? " in the coming-soon collection"
                           : args.collection.empty() ? ""
                                                     : " in the " + args.collection + " collections"));
    return out;
}

int32_t SeedRandom(const EditArgs& args) {
    int32_t seed = 0;
    if (args.seed) {
        seed = *args.seed;
    } else {
        std::random_device device;
        seed = static_cast<int32_t>(device() & 0x7FFFFFFF);
    }
    Random::Seed(seed);
    return seed;
}

// Loads, seeds, lets the edit change the packs it returns the number of, saves, reports.
void RunEdit(const EditArgs& args, const std::string& what, const std::function<size_t(GamePackBundle&)>& edit) {
    GamePackBundle bundle = LoadOrThrow(args.catalogue);
    const int32_t seed = SeedRandom(args);
    const size_t changed = edit(bundle);
    const std::string out = args.output.empty() ? args.catalogue : args.output;
    SaveOrThrow(bundle, args.catalogue, out);
    if (Options().json) {
        std::cout << json{{"file", args.catalogue},
                          {"output", out},
                          {"command", what},
                          {"packsChanged", changed},
                          {"seed", seed}}
                         .dump()
                  << "\n";
    } else if (!Options().quiet) {
        std::cout << out << ": " << what << " on " << changed << (changed == 1 ? " pack" : " packs") << " (seed "
                  << seed << ")\n";
    }
}

void CheckSide(int32_t value, const char* option) {
    if (value < 1 || value > kMaxBoardSide)
        throw AuthorError(std::string(option) + ": expected 1-" + std::to_string(kMaxBoardSide) + ", found " +
                          std::to_string(value));
}

// --- show ---

struct ShowArgs {
    std::string catalogue;
};

json PackSummary(const LevelPack& pack) {
    std::map<std::pair<int32_t, int32_t>, int> sizes;
    int randomSize = 0, overrides = 0;
    int difficulties[3] = {0, 0, 0};
    for (const auto& t : pack.packLevels) {
        if (t.RandomSize) ++randomSize;
        else ++sizes[{t.boardSize.x, t.boardSize.y}];
        if (t.EnableLevelOverrides && !t.overrideLevels.empty()) ++overrides;
        const int d = static_cast<int>(t.difficulty);
        if (d >= 0 && d < 3) ++difficulties[d];
    }
    json sizeList = json::array();
    for (const auto& [size, count] : sizes)
        sizeList.push_back({{"width", size.first}, {"height", size.second}, {"count", count}});
    return {{"id", pack.id},
            {"packName", pack.packName},
            {"comingSoonPack", pack.comingSoonPack},
            {"templates", pack.packLevels.size()},
            {"sizes", std::move(sizeList)},
            {"randomSize", randomSize},
            {"withOverrides", overrides},
            {"difficulties", {{"Easy", difficulties[0]}, {"Medium", difficulties[1]}, {"Hard", difficulties[2]}}}};
}

json CollectionSummary(const PackCollection& c) {
    json packs = json::array();
    for (const auto& p : c.packs) packs.push_back(PackSummary(p));
    return {{"packType", static_cast<int>(c.packType)},
            {"packTypeName", ModeName(c.packType)},
            {"totalLevels", c.TotalAmountOfLevels()},
            {"packs", std::move(packs)}};
}

void PrintCollection(const std::string& title, const json& c) {
    std::cout << title << " (" << c["packTypeName"].get<std::string>() << "): " << c["packs"].size()
              << (c["packs"].size() == 1 ? " pack, " : " packs, ") << c["totalLevels"].get<int>() << " templates\n";
    for (const auto& p : c["packs"]) {
        std::ostringstream sizes;
        for (const auto& s : p["sizes"])
            sizes << (sizes.tellp() > 0 ? " " : "") << s["width"].get<int>() << "x" << s["height"].get<int>() << " *"
                  << s["count"].get<int>();
        if (p["randomSize"].get<int>() > 0)
            sizes << (sizes.tellp() > 0 ? " " : "") << "random size *" << p["randomSize"].get<int>();
        const auto& d = p["difficulties"];
        std::cout << "  pack " << p["id"].get<int>() << " \"" << p["packName"].get<std::string>() << "\""
                  << (p["comingSoonPack"].get<bool>() ? " (coming soon)" : "") << ": " << p["templates"].get<size_t>()
                  << " templates";
        if (sizes.tellp() > 0) std::cout << "; " << sizes.str();
        std::cout << "; Easy " << d["Easy"].get<int>() << ", Medium " << d["Medium"].get<int>() << ", Hard "
                  << d["Hard"].get<int>();
        if (p["withOverrides"].get<int>() > 0)
            std::cout << "; " << p["withOverrides"].get<int>() << " with fixed levels";
        std::cout << "\n";
    }
}

void RunShow(const ShowArgs& args) {
    const GamePackBundle bundle = LoadOrThrow(args.catalogue);
    json collections = json::array();
    for (const auto& c : bundle.allGamePacks) collections.push_back(CollectionSummary(c));
    json soon = CollectionSummary(bundle.comingSoonPack);
    if (Options().json) {
        std::cout << json{{"file", args.catalogue}, {"collections", collections}, {"comingSoonPack", soon}}.dump()
                  << "\n";
        return;
    }
    std::cout << args.catalogue << ": " << collections.size()
              << (collections.size() == 1 ? " collection\n" : " collections\n");
    for (size_t i = 0; i < collections.size(); ++i) PrintCollection("collection " + std::to_string(i), collections[i]);
    PrintCollection("coming soon", soon);
}

// --- installers ---

void InstallPacks(CLI::App& app) {
    CLI::App* packs = app.add_subcommand("packs", "Inspect a pack catalogue and fill its packs with level templates");
    packs->require_subcommand(1);

    {
        auto args = std::make_shared<ShowArgs>();
        CLI::App* cmd = packs->add_subcommand("show",
                                              "List collections, packs, template counts, sizes and difficulties");
        cmd->add_option("CATALOGUE", args->catalogue, "Pack catalogue (JSON)")->required();
        cmd->callback([args] { RunShow(*args); });
    }
    {
        auto args = std::make_shared<EditArgs>();
        auto width = std::make_shared<int32_t>(0), height = std::make_shared<int32_t>(0);
        CLI::App* cmd = packs->add_subcommand("set-size", "Give every template of the packs one board size");
        AddEditOptions(cmd, *args, true);
        cmd->add_option("--width", *width, "Board width")->required();
        cmd->add_option("--height", *height, "Board height")->required();
        cmd->callback([args, width, height] {
            CheckSide(*width, "--width");
            CheckSide(*height, "--height");
            RunEdit(*args, "set size " + std::to_string(*width) + "x" + std::to_string(*height),
                    [&](GamePackBundle& b) {
                        auto selected = SelectPacks(b, *args, "set-size");
                        for (LevelPack* p : selected) p->SetAllBoardSize(*width, *height);
                        return selected.size();
                    });
        });
    }
    {
        auto args = std::make_shared<EditArgs>();
        CLI::App* cmd = packs->add_subcommand("set-random", "Draw a difficulty for every template of the packs");
        AddEditOptions(cmd, *args, true);
        cmd->callback([args] {
            RunEdit(*args, "drew difficulties", [&](GamePackBundle& b) {
                auto selected = SelectPacks(b, *args, "set-random");
                for (LevelPack* p : selected) p->SetRandom();
                return selected.size();
            });
        });
    }
    {
        auto args = std::make_shared<EditArgs>();
        auto value = std::make_shared<std::string>();
        CLI::App* cmd = packs->add_subcommand("nouns-set2",
                                              "Allow (true) or refuse (false) second-set levels in the packs");
        AddEditOptions(cmd, *args, true);
        cmd->add_option("VALUE", *value, "true or false")->required();
        cmd->callback([args, value] {
            bool allow;
            if (*value == "true" || *value == "1") allow = true;
            else if (*value == "false" || *value == "0") allow = false;
            else throw AuthorError("nouns-set2: expected true or false, found " + QuoteForMessage(*value));
            RunEdit(*args, std::string("set NounSet2Levels ") + (allow ? "true" : "false"), [&](GamePackBundle& b) {
                auto selected = SelectPacks(b, *args, "nouns-set2");
                for (LevelPack* p : selected) allow ? p->SetNounsSetTrue() : p->SetNounsSetFalse();
                return selected.size();
            });
        });
    }
    {
        struct Ranges {
            std::optional<int32_t> amount, widthMin, widthMax, heightMin, heightMax;
        };
        auto args = std::make_shared<EditArgs>();
        auto r = std::make_shared<Ranges>();
        CLI::App* cmd = packs->add_subcommand(
            "random-between",
            "Replace the packs' templates by drawn ones: N templates within the given ranges, or without ranges "
            "the twenty-template mix of 7-10 wide boards and a few 6-7 ones");
        AddEditOptions(cmd, *args, true);
        cmd->add_option("--amount", r->amount, "Number of templates");
        cmd->add_option("--width-min", r->widthMin, "Smallest width");
        cmd->add_option("--width-max", r->widthMax, "Largest width");
        cmd->add_option("--height-min", r->heightMin, "Accepted for symmetry; heights start at the drawn width");
        cmd->add_option("--height-max", r->heightMax, "Largest height (at most width + 1 in any case)");
        cmd->callback([args, r] {
            const bool anyRange = r->amount || r->widthMin || r->widthMax || r->heightMin || r->heightMax;
            if (!anyRange) {
                RunEdit(*args, "drew 20 templates", [&](GamePackBundle& b) {
                    auto selected = SelectPacks(b, *args, "random-between");
                    for (LevelPack* p : selected) p->SetRandomBetween();
                    return selected.size();
                });
                return;
            }
            if (!r->amount || !r->widthMin || !r->widthMax || !r->heightMax)
                throw AuthorError(
                    "random-between: give --amount, --width-min, --width-max and --height-max together, or none of "
                    "them");
            if (*r->amount < 1 || *r->amount > 10000)
                throw AuthorError("--amount: expected 1-10000, found " + std::to_string(*r->amount));
            CheckSide(*r->widthMin, "--width-min");
            CheckSide(*r->widthMax, "--width-max");
            CheckSide(*r->heightMax, "--height-max");
            if (r->heightMin) CheckSide(*r->heightMin, "--height-min");
            if (*r->widthMin > *r->widthMax) throw AuthorError("--width-min: must not exceed --width-max");
            if (r->heightMin && *r->heightMin > *r->heightMax)
                throw AuthorError("--height-min: must not exceed --height-max");
            RunEdit(*args, "drew " + std::to_string(*r->amount) + " templates", [&](GamePackBundle& b) {
                auto selected = SelectPacks(b, *args, "random-between");
                for (LevelPack* p : selected)
                    p->SetRandomBetween(*r->amount, *r->widthMin, *r->widthMax, r->heightMin.value_or(*r->widthMin),
                                        *r->heightMax);
                return selected.size();
            });
        });
    }
    {
        auto args = std::make_shared<EditArgs>();
        CLI::App* cmd = packs->add_subcommand(
            "hardcode",
            "Refill every pack of the chosen collections with the twenty-template mix (random-between without ranges)");
        AddEditOptions(cmd, *args, false);
        cmd->callback([args] {
            if (args->collection.empty() && !args->comingSoon && !args->all)
                throw AuthorError("hardcode: give --collection TYPE, --coming-soon or --all");
            RunEdit(*args, "drew 20 templates per pack", [&](GamePackBundle& b) {
                size_t changed = 0;
                for (PackCollection* c : SelectCollections(b, *args)) {
                    c->SetLevelHardcoded();
                    changed += c->packs.size();
                }
                return changed;
            });
        });
    }
    {
        auto args = std::make_shared<EditArgs>();
        CLI::App* cmd = packs->add_subcommand(
            "remove-9", "Turn every 8x9 template into 8x8 (all collections unless one is chosen)");
        AddEditOptions(cmd, *args, false);
        cmd->callback([args] {
            RunEdit(*args, "replaced 8x9 by 8x8", [&](GamePackBundle& b) {
                size_t changed = 0;
                for (PackCollection* c : SelectCollections(b, *args)) {
                    for (const auto& p : c->packs)
                        for (const auto& t : p.packLevels)
                            if (t.boardSize == GridPosition{8, 9}) {
                                ++changed;
                                break;
                            }
                    c->RemoveLevelsWith9();
                }
                return changed;
            });
        });
    }
}

const bool registered = RegisterCommand(InstallPacks);

}  // namespace
}  // namespace plimsy::author
