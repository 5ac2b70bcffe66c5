// What the shop screens share for the run: the item and offer catalogues, the offer manager and
// the gem packs with their store prices (data/economy/shop.json). The game installs the shipped
// set once; tests install their own. Screens ask Current() and cope with none.
//
// shop.json: { "gemPacks": [ { "item": "gem_pack_small", "product": "gems_100", "testPrice": "$0.99" },
// ... ] }. Gem packs are sold for real money, by the store installed in the session: a pack
// shows only when the store sells its product, at the store's price; the test store charges
// testPrice. Without a store the shop sells gem packs not at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ItemCatalogue.h"
#include "economy/OfferCatalogue.h"
#include "economy/OfferManager.h"
#include "economy/StorePurchases.h"

namespace plimsy {

class CommerceMethods;
class CommerceUserService;

struct GemPackEntry {
    const DepositItem* item = nullptr;
    std::string productId;
    std::string testPrice;
};

class ShopServices {
public:
    static constexpr const char* kFileName = "shop.json";

    ShopServices(std::shared_ptr<const ItemCatalogue> items, std::shared_ptr<const OfferCatalogue> offers,
                 std::vector<GemPackEntry> gemPacks, CommerceMethods& commerce,
                 std::shared_ptr<CommerceUserService> user);

    // The store is the session's installed one (none: nothing sold for money).
    // Parses shop.json against the items; entries naming a missing or non-deposit item are
    // left out with a warning, so a bad entry never hides the other packs.
    static std::vector<GemPackEntry> ParseGemPacks(std::string_view json, const ItemCatalogue& items);

    static ShopServices* Current();
    static void Install(std::unique_ptr<ShopServices> services);
    // The shop over the session's shipped data, installed unless already there.
    static ShopServices& EnsureShipped();

    const ItemCatalogue& Items() const { return *items_; }
    OfferManager& Offers() { return *offerManager_; }
    const std::vector<GemPackEntry>& GemPacks() const { return gemPacks_; }
    CommerceMethods& Commerce() { return commerce_; }
    StorePurchases& Store() { return *store_; }
    // The store's price text of a real-money item on sale; empty otherwise.
    std::string StorePrice(const Item& item) const { return store_->PriceOf(item); }
    // The products the test store sells: one per gem pack, at its test price.
    static std::vector<StoreProduct> TestProducts(const std::vector<GemPackEntry>& gemPacks);

private:
    std::shared_ptr<const ItemCatalogue> items_;
    std::shared_ptr<const OfferCatalogue> offers_;
    std::vector<GemPackEntry> gemPacks_;
    CommerceMethods& commerce_;
    std::unique_ptr<OfferManager> offerManager_;
    std::unique_ptr<StorePurchases> store_;
};

}  // namespace plimsy
