#include "economy/StorePurchases.h"

#include <algorithm>

#include "economy/CommerceMethods.h"
#include "economy/Item.h"
#include "platform/Log.h"
#include "state/UserState.h"

namespace plimsy {

StorePurchases::StorePurchases(std::shared_ptr<IStore> store, CommerceMethods& commerce,
                               std::vector<StoreListing> listings)
    : store_(store ? std::move(store) : std::make_shared<NoStore>()),
      commerce_(commerce),
      listings_(std::move(listings)) {
    std::vector<std::string> ids;
    for (const StoreListing& l : listings_)
        if (l.item && !l.productId.empty()) ids.push_back(l.productId);
    const std::vector<StoreProduct> products = store_->Products(ids);
    for (const StoreListing& l : listings_) {
        auto it = std::find_if(products.begin(), products.end(),
                               [&](const StoreProduct& p) { return p.id == l.productId; });
        if (l.item && it != products.end()) onSale_.push_back({l.item, *it});
    }
}

std::string StorePurchases::PriceOf(const Item& item) const {
    for (const Offered& o : onSale_)
        if (o.item == &item) return o.product.price;
    return {};
}

const Item* StorePurchases::ItemOf(const std::string& productId) const {
    for (const StoreListing& l : listings_)
        if (l.productId == productId) return l.item;
    return nullptr;
}

void StorePurchases::Buy(const Item& item, Done done) {
    const auto offered = std::find_if(onSale_.begin(), onSale_.end(),
                                      [&](const Offered& o) { return o.item == &item; });
    if (offered == onSale_.end()) {
        if (done) done({StoreOutcome::Failed, {}, "Not for sale: " + item.name});
        return;
    }
    store_->Purchase(offered->product.id, [this, done = std::move(done)](StoreAnswer answer) {
        if (answer.outcome == StoreOutcome::Paid) Grant(answer.purchase);
        if (done) done(answer);
    });
}

int StorePurchases::RestoreUnfinished() {
    int granted = 0;
    for (const StorePurchase& p : store_->UnfinishedPurchases())
        if (!p.pending) granted += Grant(p) ? 1 : 0;
    // Nothing flies in at start: the balance just shows its new value.
    if (granted > 0) commerce_.UpdateWalletIndicators(CurrencyTypes::Gem);
    return granted;
}

bool StorePurchases::Grant(const StorePurchase& purchase) {
    if (!commerce_.HasUserService() || !commerce_.Instantiated()) {
        // Left with the store, which reports it again at the next start.
        Log::Warning("Store purchase " + purchase.token + " arrived before the wallets; kept for later");
        return false;
    }
    const Item* item = ItemOf(purchase.productId);
    if (!item) {
        Log::Error("Store purchase " + purchase.token + " is for an unknown product " + purchase.productId);
        return false;
    }
    auto& granted = commerce_.Record().GrantedPurchases;
    const bool already = std::find(granted.begin(), granted.end(), purchase.token) != granted.end();
    if (!already) {
        // The token goes into the record before the purchase path saves it, so the balance and
        // the mark that it was paid for land on the disk in the same write.
        granted.push_back(purchase.token);
        std::vector<CurrencyWallet*> wallets;
        commerce_.HandlePurchaseSuccess(*item, 1, false, {}, wallets);
    }
    store_->Consume(purchase.token);
    return !already;
}

}  // namespace plimsy
