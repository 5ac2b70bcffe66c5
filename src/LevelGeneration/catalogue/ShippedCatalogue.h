// Everything the game loads at start from the data folder: the three game modes
// (modes/core.json, modes/daily.json, modes/event.json) with their pack bundles, level-store
// indexes, daily month entries and events. Level records stay on disk until played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "GameModeData.h"

namespace plimsy {

class ShippedCatalogue {
public:
    // Throws DataError naming the file: a mode file whose Type does not match its name, any
    // problem of the files it references, or a level id used in two stores (progress records
    // name levels by id alone).
    static ShippedCatalogue Load(const std::string& dataDir);

    const std::string& DataDir() const { return dataDir_; }
    const std::vector<GameModeData>& Modes() const { return modes_; }
    const GameModeData& Mode(GameModeType type) const;
    const std::vector<std::shared_ptr<const LevelStore>>& Stores() const { return stores_.All(); }
    // The entry with that id in any store, and its store; none when no store has it.
    const LevelEntry* FindLevel(int32_t id, const LevelStore** store = nullptr) const;

    static constexpr const char* kModeFiles[] = {"modes/core.json", "modes/daily.json", "modes/event.json"};

private:
    std::string dataDir_;
    std::vector<GameModeData> modes_;  // in GameModeType order
    LevelStoreCache stores_;
};

}  // namespace plimsy
