// The data the game ships with, read once per game session: the items, the offers built on
// them, the shop's gem packs and the level catalogue. Everything that sells, rewards or plays
// refers into this one copy, so an item pointer from the shop and one from a reward popup
// are the same item.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LevelGeneration/catalogue/ShippedCatalogue.h"
#include "economy/ItemCatalogue.h"
#include "economy/OfferCatalogue.h"
#include "shell/shop/ShopServices.h"

namespace plimsy {

class GameSession;

struct ShippedData {
    // Never null: unreadable files leave an empty catalogue (the game plays on without them).
    std::shared_ptr<const ItemCatalogue> items;
    std::shared_ptr<const OfferCatalogue> offers;
    std::vector<GemPackEntry> gemPacks;
    // Null when the level files cannot be read (the game scene then has no board).
    std::shared_ptr<const ShippedCatalogue> levels;

    // Reads everything under dataDir, with one log line per file set read.
    static ShippedData Load(const std::string& dataDir);
    // The session's copy; read from the shipped data folder the first time it is asked for
    // when the composition root has not put one there.
    static const ShippedData& Current();
    static const ShippedData& Put(GameSession& session, ShippedData data);
};

}  // namespace plimsy
