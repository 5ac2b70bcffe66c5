#include "GameModeData.h"

#include <algorithm>
#include <filesystem>

#include "CatalogueDataJson.h"
#include "CatalogueJson.h"

namespace plimsy {

using namespace catalogue_json;
namespace fs = std::filesystem;

std::shared_ptr<const LevelStore> LevelStoreCache::Open(const std::string& folder) {
    const std::string key = fs::path(folder).lexically_normal().string();
    for (const auto& [name, store] : byFolder_)
        if (name == key) return store;
    auto store = std::make_shared<const LevelStore>(LevelStore::Open(key));
    byFolder_.emplace_back(key, store);
    all_.push_back(store);
    return store;
}

GameModeData LoadGameModeFile(const std::string& path, const std::string& dataRoot, LevelStoreCache& stores) {
    const json root = ParseFile(path);
    const std::string folder = fs::path(path).parent_path().string();
    GameModeData mode;
    std::string typeLevelsDir;
    std::vector<std::string> allLevelsDirs;
    try {
        ExpectObject(root, "");
        const json* type = Member(root, "Type");
        if (!type) Fail("Type", "missing");
        if (type->is_string()) {
            const std::string name = type->get<std::string>();
            if (name == "Core") mode.Type = GameModeType::Core;
            else if (name == "Daily") mode.Type = GameModeType::Daily;
            else if (name == "Event") mode.Type = GameModeType::Event;
            else Fail("Type", "unknown game mode type " + DescribeJsonValue(name));
        } else {
            const int32_t n = ReadInt(root, "Type", "");
            if (n < 0 || n > 2) Fail("Type", "expected a game mode type 0-2");
            mode.Type = static_cast<GameModeType>(n);
        }
        mode.packBundleFile = ResolveReference(RequireString(root, "packBundle", ""), folder, dataRoot, "packBundle");
        mode.title = ReadTextRef(root, "title", "");
        if (mode.title.IsEmpty()) Fail("title", "missing");
        if (mode.title.arguments != 1) Fail("title.arguments", "the level title takes one numeric argument");
        typeLevelsDir = ResolveReference(RequireString(root, "typeLevels", ""), folder, dataRoot, "typeLevels");
        const json* all = ReadArray(root, "allLevels", "");
        if (!all || all->empty()) Fail("allLevels", "missing");
        for (size_t i = 0; i < all->size(); ++i) {
            if (!(*all)[i].is_string()) Fail(At("allLevels", i), "expected a folder name");
            allLevelsDirs.push_back(
                ResolveReference((*all)[i].get<std::string>(), folder, dataRoot, At("allLevels", i)));
        }
        mode.debugLevel = ReadInt(root, "debugLevel", "", 0);
        if (Member(root, "dailyMonthImages"))
            mode.dailyMonthImagesFile = ResolveReference(ReadString(root, "dailyMonthImages", ""), folder, dataRoot,
                                                         "dailyMonthImages");
        if (const json* events = ReadArray(root, "events", "")) {
            for (size_t i = 0; i < events->size(); ++i) {
                if (!(*events)[i].is_string()) Fail(At("events", i), "expected a file name");
                mode.eventFiles.push_back(
                    ResolveReference((*events)[i].get<std::string>(), folder, dataRoot, At("events", i)));
            }
        }
        if (mode.Type == GameModeType::Daily && mode.dailyMonthImagesFile.empty())
            Fail("dailyMonthImages", "the daily mode needs its month entries");
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }

    // The referenced files name themselves in their messages.
    mode.packBundle = LoadCatalogueFile(mode.packBundleFile);
    mode.typeLevels = stores.Open(typeLevelsDir);
    for (const auto& dir : allLevelsDirs) mode.allLevels.push_back(stores.Open(dir));
    if (std::find(mode.allLevels.begin(), mode.allLevels.end(), mode.typeLevels) == mode.allLevels.end())
        throw DataError(path + ": allLevels: must include the typeLevels store");
    if (mode.debugLevel != 0 && !mode.typeLevels->Find(mode.debugLevel))
        throw DataError(path + ": debugLevel: no level " + std::to_string(mode.debugLevel) + " in typeLevels");
    if (!mode.dailyMonthImagesFile.empty()) mode.dailyMonthImages = LoadDailyCalendarFile(mode.dailyMonthImagesFile);
    for (const auto& file : mode.eventFiles) mode.events.push_back(LoadEventFile(file, dataRoot));
    return mode;
}

}  // namespace plimsy
