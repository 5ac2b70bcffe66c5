#include "shell/ShippedData.h"

#include <fstream>
#include <sstream>

#include "LevelGeneration/DataError.h"
#include "platform/Log.h"
#include "platform/Session.h"
#include "shell/ShellData.h"

namespace plimsy {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds the copy by pointer so a slot created by a lookup can be told from one that was filled.
struct ShippedDataSlot {
    std::shared_ptr<const ShippedData> data;
};

}  // namespace

ShippedData ShippedData::Load(const std::string& dataDir) {
    ShippedData data;
    const std::string economy = dataDir + "/economy/";
    try {
        data.items = std::make_shared<const ItemCatalogue>(ItemCatalogue::Load(economy + ItemCatalogue::kFileName));
        Log::Info("[Data] Item catalogue loaded: " + std::to_string(data.items->All().size()) + " items");
    } catch (const std::exception& e) {
        Log::Error(std::string("The items cannot be read; no hints, rewards or shop in play: ") + e.what());
        data.items = std::make_shared<const ItemCatalogue>();
    }
    try {
        data.offers = std::make_shared<const OfferCatalogue>(
            OfferCatalogue::Load(economy + OfferCatalogue::kFileName, *data.items));
        Log::Info("[Data] Offers loaded: " + std::to_string(data.offers->Offers().size()) + " offers");
    } catch (const std::exception& e) {
        // The game plays on without offers to sell.
        Log::Error(std::string("Shop data unusable: ") + e.what());
        data.offers = std::make_shared<const OfferCatalogue>();
    }
    data.gemPacks = ShopServices::ParseGemPacks(ReadFile(economy + ShopServices::kFileName), *data.items);
    Log::Info("[Data] Shop gem packs loaded: " + std::to_string(data.gemPacks.size()) + " packs");
    try {
        data.levels = std::make_shared<const ShippedCatalogue>(ShippedCatalogue::Load(dataDir));
        Log::Info("[Data] Level catalogue loaded: " + std::to_string(data.levels->Modes().size()) + " modes");
    } catch (const DataError& e) {
        Log::Error(std::string("The game data cannot be read; the game scene has no board: ") + e.what());
    }
    return data;
}

const ShippedData& ShippedData::Current() {
    ShippedDataSlot& slot = GameSession::Current().Get<ShippedDataSlot>();
    if (!slot.data) slot.data = std::make_shared<const ShippedData>(Load(ShellData::DataDir()));
    return *slot.data;
}

const ShippedData& ShippedData::Put(GameSession& session, ShippedData data) {
    ShippedDataSlot& slot = session.Get<ShippedDataSlot>();
    slot.data = std::make_shared<const ShippedData>(std::move(data));
    return *slot.data;
}

}  // namespace plimsy
