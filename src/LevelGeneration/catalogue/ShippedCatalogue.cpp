#include "ShippedCatalogue.h"

#include <filesystem>
#include <unordered_map>

namespace plimsy {

namespace fs = std::filesystem;

ShippedCatalogue ShippedCatalogue::Load(const std::string& dataDir) {
    ShippedCatalogue catalogue;
    catalogue.dataDir_ = dataDir;
    for (int i = 0; i < 3; ++i) {
        const std::string path = (fs::path(dataDir) / kModeFiles[i]).string();
        GameModeData mode = LoadGameModeFile(path, dataDir, catalogue.stores_);
        if (static_cast<int>(mode.Type) != i)
            throw DataError(path + ": Type: expected " + std::to_string(i) + " for this file, found " +
                            std::to_string(static_cast<int>(mode.Type)));
        catalogue.modes_.push_back(std::move(mode));
    }
    std::unordered_map<int32_t, const LevelStore*> owner;
    for (const auto& store : catalogue.stores_.All())
        for (const LevelEntry& e : store->Entries()) {
            auto [it, inserted] = owner.emplace(e.Id, store.get());
            if (!inserted)
                throw DataError(store->Folder() + ": level " + std::to_string(e.Id) + " is also in " +
                                it->second->Folder() + " (level ids must be unique across the catalogue)");
        }
    return catalogue;
}

const GameModeData& ShippedCatalogue::Mode(GameModeType type) const { return modes_.at(static_cast<size_t>(type)); }

const LevelEntry* ShippedCatalogue::FindLevel(int32_t id, const LevelStore** store) const {
    for (const auto& s : stores_.All())
        if (const LevelEntry* e = s->Find(id)) {
            if (store) *store = s.get();
            return e;
        }
    return nullptr;
}

}  // namespace plimsy
