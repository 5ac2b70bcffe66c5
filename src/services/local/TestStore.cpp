#include "services/local/TestStore.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "state/AtomicFile.h"

namespace plimsy {

TestStore::TestStore(std::vector<StoreProduct> products, std::filesystem::path folder, TestStorePrompt prompt)
    : products_(std::move(products)), path_(std::move(folder) / kLedgerFile), prompt_(std::move(prompt)) {}

std::vector<StoreProduct> TestStore::Products(const std::vector<std::string>& ids) {
    std::vector<StoreProduct> found;
    for (const std::string& id : ids) {
        auto it = std::find_if(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.id == id; });
        if (it != products_.end()) found.push_back(*it);
    }
    return found;
}

void TestStore::Purchase(const std::string& productId, std::function<void(StoreAnswer)> done) {
    auto answer = [done = std::move(done)](StoreAnswer a) {
        if (done) done(std::move(a));
    };
    const auto product = std::find_if(products_.begin(), products_.end(),
                                      [&](const StoreProduct& p) { return p.id == productId; });
    if (product == products_.end()) return answer({StoreOutcome::Failed, {}, "Unknown product " + productId});
    if (!prompt_) return answer({StoreOutcome::Cancelled, {}, {}});
    prompt_(*product, [this, productId, answer](TestStoreChoice choice) {
        switch (choice) {
            case TestStoreChoice::Cancel: return answer({StoreOutcome::Cancelled, {}, {}});
            case TestStoreChoice::Fail: return answer({StoreOutcome::Failed, {}, kFailMessage});
            case TestStoreChoice::Buy:
            case TestStoreChoice::Defer: break;
        }
        // Recorded before the game hears of it: from here on the payment is owed even if the
        // game quits before it grants.
        Ledger ledger = Read();
        StorePurchase purchase{productId, "test-" + std::to_string(ledger.next++), choice == TestStoreChoice::Defer};
        ledger.purchases.push_back(purchase);
        if (!Write(ledger)) return answer({StoreOutcome::Failed, {}, "The test store could not record the payment"});
        answer({purchase.pending ? StoreOutcome::Pending : StoreOutcome::Paid, purchase, {}});
    });
}

std::vector<StorePurchase> TestStore::UnfinishedPurchases() { return Read().purchases; }

void TestStore::Consume(const std::string& token) {
    Ledger ledger = Read();
    const auto before = ledger.purchases.size();
    std::erase_if(ledger.purchases, [&](const StorePurchase& p) { return p.token == token && !p.pending; });
    if (ledger.purchases.size() != before) Write(ledger);
}

int TestStore::SettleDeferred() {
    Ledger ledger = Read();
    int settled = 0;
    for (StorePurchase& p : ledger.purchases)
        if (p.pending) {
            p.pending = false;
            ++settled;
        }
    if (settled > 0 && !Write(ledger)) return 0;
    return settled;
}

TestStore::Ledger TestStore::Read() const {
    Ledger ledger;
    const AtomicFile::ReadResult file = AtomicFile::Read(path_);
    if (file.status == AtomicFile::ReadStatus::Missing) return ledger;
    try {
        if (file.status == AtomicFile::ReadStatus::Failed) throw std::runtime_error(file.error);
        const nlohmann::json doc = nlohmann::json::parse(file.bytes.begin(), file.bytes.end());
        JsonReader root(doc);
        root.ExpectObject();
        ledger.next = std::max<int64_t>(1, root.Int64("next", 1));
        root.ForEach("purchases", [&](const JsonReader& e) {
            ledger.purchases.push_back(
                {e.RequireString("product"), e.RequireString("token"), e.Bool("pending", false)});
        });
    } catch (const std::exception& e) {
        // A ledger that cannot be read owes nothing; it is left in place for inspection.
        Log::Error(std::string(kLedgerFile) + ": " + e.what());
        return {};
    }
    return ledger;
}

bool TestStore::Write(const Ledger& ledger) const {
    nlohmann::json purchases = nlohmann::json::array();
    for (const StorePurchase& p : ledger.purchases)
        purchases.push_back({{"product", p.productId}, {"token", p.token}, {"pending", p.pending}});
    const std::string text = nlohmann::json{{"next", ledger.next}, {"purchases", purchases}}.dump(1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (auto error = AtomicFile::Write(path_, {bytes, text.size()})) {
        Log::Error(std::string(kLedgerFile) + ": " + *error);
        return false;
    }
    return true;
}

}  // namespace plimsy
