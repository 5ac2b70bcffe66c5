// Gem packs sold for real money, over the test store and its ledger file: what the store
// reports as paid is granted once, whatever happens between payment, grant and a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "../state/StateTestSupport.h"
#include "EconomyTestSupport.h"
#include "economy/StorePurchases.h"
#include "services/local/TestStore.h"

namespace plimsy::testing {
namespace {

// One device: a player record that outlives restarts (the fake user's), a user folder with the
// test store's ledger, and the game's store purchases made afresh at each start.
class StoreDevice {
public:
    StoreDevice() { Start(); }

    // The game starts (again): new store and commerce objects over the same record and folder.
    int Start() {
        purchases.reset();
        store = std::make_shared<TestStore>(std::vector<StoreProduct>{{"gems_100", "$0.99"}, {"gems_500", "$3.99"}},
                                            folder.Path(),
                                            [this](const StoreProduct&, std::function<void(TestStoreChoice)> answer) {
                                                asked = std::move(answer);
                                            });
        commerce = std::make_unique<CommerceMethods>();
        commerce->Attach(user, nullptr);
        commerce->SetupWallets();
        purchases = std::make_unique<StorePurchases>(store, *commerce, Listings());
        return purchases->RestoreUnfinished();
    }
    static std::vector<StoreListing> Listings() {
        return {{&test::Shipped().Get("gem_pack_small"), "gems_100"},
                {&test::Shipped().Get("gem_pack_medium"), "gems_500"},
                {&test::Shipped().Get("gem_pack_large"), "gems_1200"}};
    }
    // Taps a pack; the store's confirmation is then open until Answer.
    void Buy(const char* pack) {
        purchases->Buy(test::Shipped().Get(pack), [this](const StoreAnswer& a) { answers.push_back(a); });
    }
    void Answer(TestStoreChoice choice) {
        ASSERT_TRUE(asked) << "the store asked nothing";
        auto answer = std::move(asked);
        asked = nullptr;
        answer(choice);
    }
    int32_t Gems() { return commerce->GemWallet().Amount(); }
    size_t Owed() { return store->UnfinishedPurchases().size(); }

    test::ScratchFolder folder;
    std::shared_ptr<test::FakeUser> user = std::make_shared<test::FakeUser>();
    std::shared_ptr<TestStore> store;
    std::unique_ptr<CommerceMethods> commerce;
    std::unique_ptr<StorePurchases> purchases;
    std::function<void(TestStoreChoice)> asked;
    std::vector<StoreAnswer> answers;
};

TEST(StorePurchases, OnlyProductsTheStoreSellsAreOnSaleAtItsPrice) {
    StoreDevice device;
    ASSERT_EQ(device.purchases->OnSale().size(), 2u);  // the store has no gems_1200
    EXPECT_EQ(device.purchases->PriceOf(test::Shipped().Get("gem_pack_medium")), "$3.99");
    EXPECT_EQ(device.purchases->PriceOf(test::Shipped().Get("gem_pack_large")), "");

    test::CommerceFixture f(40);
    StorePurchases none(std::make_shared<NoStore>(), f.commerce, StoreDevice::Listings());
    EXPECT_TRUE(none.OnSale().empty());
    std::optional<StoreAnswer> answer;
    none.Buy(f.Get("gem_pack_small"), [&](const StoreAnswer& a) { answer = a; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, StoreOutcome::Failed);
    EXPECT_EQ(f.commerce.GemWallet().Amount(), 40);
}

TEST(StorePurchases, EachAnswerOfTheStorePaysWhatWasPaidAndNothingElse) {
    const struct {
        TestStoreChoice choice;
        StoreOutcome outcome;
        int32_t gemsAfter;
        size_t owedAfter;  // left at the store: only a pending payment
    } cases[] = {
        {TestStoreChoice::Buy, StoreOutcome::Paid, 110, 0},
        {TestStoreChoice::Cancel, StoreOutcome::Cancelled, 10, 0},
        {TestStoreChoice::Fail, StoreOutcome::Failed, 10, 0},
        {TestStoreChoice::Defer, StoreOutcome::Pending, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        StoreDevice device;
        device.user->state.GemWalletAmount = 10;
        device.Start();
        const int saves = device.user->saves;
        device.Buy("gem_pack_small");
        EXPECT_EQ(device.Gems(), 10) << "paid before the store answered";
        device.Answer(c.choice);
        ASSERT_EQ(device.answers.size(), 1u);
        EXPECT_EQ(device.answers[0].outcome, c.outcome);
        EXPECT_EQ(device.Gems(), c.gemsAfter);
        EXPECT_EQ(device.user->state.GemWalletAmount, c.gemsAfter);
        EXPECT_EQ(device.user->saves > saves, c.outcome == StoreOutcome::Paid);
        EXPECT_EQ(device.Owed(), c.owedAfter);
        EXPECT_EQ(device.answers[0].message.empty(), c.outcome != StoreOutcome::Failed);
    }
}

TEST(StorePurchases, APaymentLeftUngrantedByAQuitIsGrantedOnceAtTheNextStart) {
    StoreDevice device;
    // The store takes the payment, and the game is gone before it hears of it.
    device.store->Purchase("gems_500", {});
    device.Answer(TestStoreChoice::Buy);
    EXPECT_EQ(device.Gems(), 0);
    ASSERT_EQ(device.Owed(), 1u);

    EXPECT_EQ(device.Start(), 1);
    EXPECT_EQ(device.Gems(), 500);
    EXPECT_EQ(device.user->state.GemWalletAmount, 500);
    EXPECT_EQ(device.Owed(), 0u);
    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(device.Gems(), 500);
}

TEST(StorePurchases, APendingPaymentWaitsThroughRestartsAndIsGrantedOnceWhenPaid) {
    StoreDevice device;
    device.Buy("gem_pack_small");
    device.Answer(TestStoreChoice::Defer);
    ASSERT_EQ(device.answers.back().outcome, StoreOutcome::Pending);

    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(device.Gems(), 0);
    // What the game does before its start-up grants: the tester's "pay later" has gone through.
    EXPECT_EQ(device.store->SettleDeferred(), 1);
    EXPECT_EQ(device.Start(), 1);
    EXPECT_EQ(device.Gems(), 100);
    EXPECT_EQ(device.store->SettleDeferred(), 0);
    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(device.Gems(), 100);
}

TEST(StorePurchases, ATokenAlreadyGrantedIsNeverGrantedAgainButIsConsumed) {
    StoreDevice device;
    device.Buy("gem_pack_small");
    device.Answer(TestStoreChoice::Buy);
    const StorePurchase paid = device.answers.back().purchase;
    ASSERT_EQ(device.Gems(), 100);
    EXPECT_FALSE(device.purchases->Grant(paid));
    EXPECT_EQ(device.Gems(), 100);

    // Granted and saved, then the game quit before the store heard "consume": the store
    // reports it again at the next start, and the record knows it was paid for.
    device.store->Purchase("gems_100", {});
    device.Answer(TestStoreChoice::Buy);
    const StorePurchase second = device.store->UnfinishedPurchases().at(0);
    device.user->state.GemWalletAmount += 100;
    device.user->state.GrantedPurchases.push_back(second.token);
    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(device.Gems(), 200);
    EXPECT_EQ(device.Owed(), 0u);
}

TEST(TestStore, ALedgerThatCannotBeReadOwesNothingAndIsKept) {
    test::ScratchFolder folder;
    const auto ledger = folder.Path() / TestStore::kLedgerFile;
    { std::ofstream(ledger) << "{\"purchases\": [{\"product\": 3}]"; }
    TestStore store({{"gems_100", "$0.99"}}, folder.Path());
    EXPECT_TRUE(store.UnfinishedPurchases().empty());
    EXPECT_TRUE(std::filesystem::exists(ledger));
    // Without anyone to confirm, a purchase is cancelled and nothing is recorded.
    std::optional<StoreAnswer> answer;
    store.Purchase("gems_100", [&](StoreAnswer a) { answer = a; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, StoreOutcome::Cancelled);
}

}  // namespace
}  // namespace plimsy::testing
