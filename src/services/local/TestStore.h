// A store without money, behaving like the sandbox of a real one: every purchase is confirmed
// on a dialog that says nothing is charged, where the tester picks success, cancel or failure.
// What it records as paid or pending stays in a ledger file in the player's folder until the
// game consumes it, so a payment whose grant was cut short by a quit is still owed at the
// next start, as a real store would report it. A payment the tester defers ("pay later") stays
// pending until it is settled, which the game does at its next start.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Store.h"

namespace plimsy {

enum class TestStoreChoice { Buy, Cancel, Fail, Defer };

// Asks the tester; answer runs once, on the main thread.
using TestStorePrompt = std::function<void(const StoreProduct& product, std::function<void(TestStoreChoice)> answer)>;

class TestStore final : public IStore {
public:
    static constexpr const char* kLedgerFile = "test_store_purchases.json";
    static constexpr const char* kFailMessage = "The test store declined the payment";

    // products: what the store sells; the ledger lives in folder. Without a prompt every
    // purchase is cancelled (nobody is there to confirm it).
    TestStore(std::vector<StoreProduct> products, std::filesystem::path folder, TestStorePrompt prompt = {});

    void SetPrompt(TestStorePrompt prompt) { prompt_ = std::move(prompt); }

    std::vector<StoreProduct> Products(const std::vector<std::string>& ids) override;
    void Purchase(const std::string& productId, std::function<void(StoreAnswer)> done) override;
    std::vector<StorePurchase> UnfinishedPurchases() override;
    void Consume(const std::string& token) override;

    // Every deferred payment goes through; the game settles them as it starts, so a tester's
    // "pay later" is owed at the next start. Returns how many.
    int SettleDeferred();

private:
    struct Ledger {
        int64_t next = 1;
        std::vector<StorePurchase> purchases;
    };
    Ledger Read() const;
    bool Write(const Ledger& ledger) const;

    std::vector<StoreProduct> products_;
    std::filesystem::path path_;
    TestStorePrompt prompt_;
};

}  // namespace plimsy
