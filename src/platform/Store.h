// The store that sells real-money products. The game never decides that something was paid:
// it asks the store, grants what the store reports as paid, and then tells the store the grant
// is done (consume), so a payment whose grant was interrupted comes back at the next start.
// A build without a store sells nothing for money.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plimsy {

struct StoreProduct {
    std::string id;
    std::string price;  // the store's own price text, in the player's currency
};

struct StorePurchase {
    std::string productId;
    std::string token;     // the store's id of this one payment
    bool pending = false;  // accepted but not paid yet (awaiting approval or a slow payment)
};

enum class StoreOutcome { Paid, Cancelled, Failed, Pending };

struct StoreAnswer {
    StoreOutcome outcome = StoreOutcome::Failed;
    StorePurchase purchase;  // Paid and Pending
    std::string message;     // Failed: what the store said, for the player
};

class IStore {
public:
    virtual ~IStore() = default;
    // The products of ids that the store sells now; unknown ids are left out.
    virtual std::vector<StoreProduct> Products(const std::vector<std::string>& ids) = 0;
    // Asks the store to take one payment. done runs once, on the main thread, when the store
    // has answered (as a rule in a later frame: the store shows its own confirmation first).
    virtual void Purchase(const std::string& productId, std::function<void(StoreAnswer)> done) = 0;
    // Purchases the store holds as not yet consumed: paid ones the game still has to grant, and
    // pending ones. Asked once at start.
    virtual std::vector<StorePurchase> UnfinishedPurchases() = 0;
    // The purchase has been granted; the store forgets it.
    virtual void Consume(const std::string& token) = 0;
};

// No store on this device: nothing for sale, every purchase fails.
class NoStore final : public IStore {
public:
    std::vector<StoreProduct> Products(const std::vector<std::string>&) override { return {}; }
    void Purchase(const std::string&, std::function<void(StoreAnswer)> done) override {
        if (done) done({StoreOutcome::Failed, {}, "No store on this device"});
    }
    std::vector<StorePurchase> UnfinishedPurchases() override { return {}; }
    void Consume(const std::string&) override {}
};

}  // namespace plimsy
