// Items sold for real money. The store takes the payment; what it reports as paid is granted
// through the commerce layer's purchase path exactly once per payment (the payment's token is
// saved in the player record together with the balance it bought) and then consumed at the
// store. Payments left unfinished by a quit are granted at the next start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Store.h"

namespace plimsy {

class CommerceMethods;
class Item;

// A catalogue item and the store product that sells it.
struct StoreListing {
    const Item* item = nullptr;
    std::string productId;
};

class StorePurchases {
public:
    using Done = std::function<void(const StoreAnswer&)>;

    StorePurchases(std::shared_ptr<IStore> store, CommerceMethods& commerce, std::vector<StoreListing> listings);

    // The listings the store sells now, in listing order, with the store's price.
    struct Offered {
        const Item* item = nullptr;
        StoreProduct product;
    };
    const std::vector<Offered>& OnSale() const { return onSale_; }
    // The store's price text of an item on sale; empty otherwise.
    std::string PriceOf(const Item& item) const;

    // Asks the store for one payment for item; done hears the store's answer, a paid purchase
    // already granted. An item not on sale fails at once.
    void Buy(const Item& item, Done done);
    // Grants every paid purchase the store still holds; pending ones wait for the store.
    // Needs commerce's wallets; returns how many were granted now.
    int RestoreUnfinished();
    // Grants one paid purchase unless its token was granted before; consumes it at the store
    // either way. False when nothing was granted.
    bool Grant(const StorePurchase& purchase);

    IStore& Store() { return *store_; }

private:
    const Item* ItemOf(const std::string& productId) const;

    std::shared_ptr<IStore> store_;
    CommerceMethods& commerce_;
    std::vector<StoreListing> listings_;
    std::vector<Offered> onSale_;
};

}  // namespace plimsy
