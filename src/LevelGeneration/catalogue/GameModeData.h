// A game mode's data asset as shipped: which mode it is, its pack bundle, the level title's
// localisation entry, the levels authored for it (typeLevels) and every level of the game
// (allLevels), as level stores. The daily mode adds its month art and rewards, the event mode
// its events. The mode behaviour that uses them is built on top; this is the asset and its
// loader. Format: docs/data-format.md.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DailyCalendarData.h"
#include "LevelGeneration/DataError.h"
#include "EventData.h"
#include "GamePackBundle.h"
#include "LevelStore.h"
#include "LocalizedTextRef.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct GameModeData {
    GameModeType Type = GameModeType::Core;
    std::string packBundleFile;
    GamePackBundle packBundle;
    LocalizedTextRef title;  // takes one numeric argument
    std::shared_ptr<const LevelStore> typeLevels;
    std::vector<std::shared_ptr<const LevelStore>> allLevels;
    // Sandbox only: a level id of typeLevels to play instead of the chosen one; 0 for none.
    int32_t debugLevel = 0;

    std::string dailyMonthImagesFile;  // daily mode
    std::optional<DailyCalendarData> dailyMonthImages;
    std::vector<std::string> eventFiles;  // event mode
    std::vector<EventData> events;
};

// Opens level stores by folder, each once, so modes that share a store share its index.
class LevelStoreCache {
public:
    std::shared_ptr<const LevelStore> Open(const std::string& folder);
    const std::vector<std::shared_ptr<const LevelStore>>& All() const { return all_; }

private:
    std::vector<std::pair<std::string, std::shared_ptr<const LevelStore>>> byFolder_;
    std::vector<std::shared_ptr<const LevelStore>> all_;
};

// Reads a mode file; references (packBundle, typeLevels, allLevels, dailyMonthImages, events)
// are relative to the file's folder and must stay inside dataRoot. Throws DataError naming
// the file and the field, or the referenced file and its problem.
GameModeData LoadGameModeFile(const std::string& path, const std::string& dataRoot, LevelStoreCache& stores);

}  // namespace plimsy
