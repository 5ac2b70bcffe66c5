#include "shell/shop/ShopServices.h"

#include "economy/CommerceMethods.h"
#include "economy/UserMethodsCommerceUser.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/Session.h"
#include "shell/ShippedData.h"

namespace plimsy {

namespace {

struct ShopSlot {
    std::unique_ptr<ShopServices> services;
};

std::unique_ptr<ShopServices>& Slot() { return GameSession::Current().Get<ShopSlot>().services; }

}  // namespace

ShopServices::ShopServices(std::shared_ptr<const ItemCatalogue> items, std::shared_ptr<const OfferCatalogue> offers,
                           std::vector<GemPackEntry> gemPacks, CommerceMethods& commerce,
                           std::shared_ptr<CommerceUserService> user)
    : items_(std::move(items)), offers_(std::move(offers)), gemPacks_(std::move(gemPacks)), commerce_(commerce) {
    std::vector<const OfferConfig*> active = offers_ ? offers_->Offers() : std::vector<const OfferConfig*>{};
    offerManager_ = std::make_unique<OfferManager>(std::move(active), commerce_, std::move(user));
    std::vector<StoreListing> listings;
    for (const GemPackEntry& pack : gemPacks_) listings.push_back({pack.item, pack.productId});
    store_ = std::make_unique<StorePurchases>(InstalledIn<IStore>(), commerce_, std::move(listings));
}

std::vector<StoreProduct> ShopServices::TestProducts(const std::vector<GemPackEntry>& gemPacks) {
    std::vector<StoreProduct> products;
    for (const GemPackEntry& pack : gemPacks)
        if (!pack.productId.empty() && !pack.testPrice.empty()) products.push_back({pack.productId, pack.testPrice});
    return products;
}

std::vector<GemPackEntry> ShopServices::ParseGemPacks(std::string_view json, const ItemCatalogue& items) {
    std::vector<GemPackEntry> packs;
    const auto doc = TryParseJson(json);
    if (!doc || !doc->is_object() || !doc->contains("gemPacks") || !(*doc)["gemPacks"].is_array()) {
        Log::Warning(std::string(kFileName) + ": no gemPacks list");
        return packs;
    }
    JsonReader(*doc).Get("gemPacks").Elements([&](const JsonReader& entry) {
        // A broken pack is left out of the shop; the others still sell.
        try {
            entry.ExpectObject();
            const std::string name = entry.RequireString("item");
            const auto* deposit = items.FindAs<DepositItem>(name);
            if (!deposit) entry.Fail(DescribeJsonValue(name) + " is not a deposit item");
            packs.push_back({deposit, entry.RequireString("product"), entry.String("testPrice")});
        } catch (const JsonError& e) {
            Log::Warning(std::string(kFileName) + ": " + e.what());
        }
    });
    return packs;
}

ShopServices* ShopServices::Current() { return Slot().get(); }

void ShopServices::Install(std::unique_ptr<ShopServices> services) { Slot() = std::move(services); }

ShopServices& ShopServices::EnsureShipped() {
    if (!Slot()) {
        const ShippedData& shipped = ShippedData::Current();
        auto services = std::make_unique<ShopServices>(shipped.items, shipped.offers, shipped.gemPacks,
                                                       CommerceMethods::Instance(),
                                                       std::make_shared<UserMethodsCommerceUser>());
        services->Offers().Start();
        Install(std::move(services));
    }
    return *Slot();
}

}  // namespace plimsy
