#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "state/RemoteConfigs.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

using test::CommerceFixture;
using test::Shipped;

struct Names : IAnalyticsService {
    std::vector<std::string> events;
    std::vector<std::pair<std::string, std::string>> properties;
    void LogEvent(std::string_view name, const AnalyticsParameters&) override { events.emplace_back(name); }
    void SetUserProperty(std::string_view n, std::string_view v) override { properties.emplace_back(n, v); }
};

struct AnalyticsScope {
    std::shared_ptr<Names> names = std::make_shared<Names>();
    AnalyticsServices::Set previous = AnalyticsServices::Install({names, nullptr, nullptr, nullptr});
    ~AnalyticsScope() { AnalyticsServices::Install(previous); }
};

TEST(CommerceTest, PurchasesPayAndDepositThroughOnePath) {
    const struct {
        const char* item;
        int32_t gems, hints;
        bool affordable;
        int32_t gemsAfter, hintsAfter;
        bool adFree;
        std::vector<std::string> inventory;
    } cases[] = {
        {"hint_pack_5", 250, 0, true, 50, 5, false, {}},
        {"hint_pack_5", 199, 3, false, 199, 3, false, {}},
        {"remove_ads", 2000, 0, true, 0, 0, true, {}},
        {"daily_reward_month_mar", 0, 0, true, 150, 3, false, {"daily_badge_mar"}},
        {"event_picnic_bundle_grand", 10, 1, true, 260, 6, false, {"event_picnic_badge"}},
        {"starter_pack_bundle", 600, 0, true, 500, 5, true, {}},
        {"starter_pack_bundle", 599, 0, false, 599, 0, false, {}},
        // Sold for real money only: no gem price, so the gem path refuses it and pays nothing.
        {"gem_pack_medium", 7, 0, false, 7, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CommerceFixture f(c.gems, c.hints);
        const UserState before = f.user->state;
        std::vector<bool> outcomes;
        f.commerce.PurchaseItem(f.Get(c.item), 1, true, [&](bool ok) { outcomes.push_back(ok); });
        EXPECT_EQ(outcomes, std::vector<bool>{c.affordable});
        EXPECT_EQ(f.commerce.GemWallet().Amount(), c.gemsAfter);
        EXPECT_EQ(f.commerce.OneTileHintWallet().Amount(), c.hintsAfter);
        if (!c.affordable) {
            EXPECT_EQ(f.user->state, before);  // nothing changed, nothing saved
            EXPECT_EQ(f.user->saves, 0);
            continue;
        }
        EXPECT_EQ(f.user->state.GemWalletAmount, c.gemsAfter);
        EXPECT_EQ(f.user->state.HintOneLetterWallet, c.hintsAfter);
        EXPECT_EQ(f.user->state.HasPermanentAdsFree, c.adFree);
        EXPECT_EQ(f.user->state.Inventory, c.inventory);
        EXPECT_EQ(f.user->saves, 1);
        EXPECT_EQ(f.user->cloudSaves, 1);
    }
}

TEST(CommerceTest, BundleTwiceAddsGemsAgainButInventoryOnce) {
    CommerceFixture f;
    const Item& bundle = f.Get("daily_reward_month_jan");
    f.commerce.PurchaseItem(bundle, 1, false);
    f.commerce.PurchaseItem(bundle, 1, false);
    EXPECT_EQ(f.commerce.GemWallet().Amount(), 300);
    EXPECT_EQ(f.user->state.Inventory, std::vector<std::string>{"daily_badge_jan"});
    f.commerce.PurchaseItem(f.Get("daily_reward_month_feb"), 1, false);
    EXPECT_EQ(f.user->state.Inventory, (std::vector<std::string>{"daily_badge_jan", "daily_badge_feb"}));
}

TEST(CommerceTest, HintIsPaidFromTheHintWalletFirstThenGems) {
    const struct {
        int32_t gems, hints;
        bool paid;
        int32_t gemsAfter, hintsAfter;
    } cases[] = {
        {0, 1, true, 0, 0},
        {500, 2, true, 500, 1},
        {50, 0, true, 0, 0},
        {49, 0, false, 49, 0},
    };
    const Item& hint = Shipped().Get(ItemCatalogue::kHintItem);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gems << " gems, " << c.hints << " hints");
        CommerceFixture f(c.gems, c.hints);
        EXPECT_EQ(f.commerce.PayForHint(hint), c.paid);
        EXPECT_EQ(f.commerce.GemWallet().Amount(), c.gemsAfter);
        EXPECT_EQ(f.commerce.OneTileHintWallet().Amount(), c.hintsAfter);
        EXPECT_EQ(f.user->saves, c.paid ? 1 : 0);
    }
}

TEST(CommerceTest, WalletEventsFollowUpdateWallets) {
    CommerceFixture f(100, 0);
    std::vector<std::tuple<CurrencyTypes, int32_t, bool>> heard;
    for (auto* w : {&f.commerce.GemWallet(), &f.commerce.OneTileHintWallet()}) {
        const CurrencyTypes c = w->currency;
        w->OnWalletChanged.Connect(
            [&heard, c](int32_t amount, bool animate) { heard.emplace_back(c, amount, animate); });
    }
    // A reward granted quietly saves the balance but announces nothing until the screen asks.
    f.commerce.PurchaseItem(f.Get("pack_complete_gems"), 200, false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(f.user->state.GemWalletAmount, 300);
    f.commerce.UpdateWalletIndicators(CurrencyTypes::Gem);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_tuple(CurrencyTypes::Gem, 300, false));

    // A paid purchase announces the paying wallet, then each deposited one, once each.
    heard.clear();
    f.commerce.PurchaseItem(f.Get("hint_bundle"), 1, true);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_tuple(CurrencyTypes::Gem, 100, true));
    EXPECT_EQ(heard[1], std::make_tuple(CurrencyTypes::HintOneTile, 10, true));
}

TEST(CommerceTest, WarningsAndSoundLimitsOfThePurchasePath) {
    LogCapture log;
    CommerceFixture f(60, 0);
    const Item& hint = f.Get("hint_one_tile");
    // Two hints cost 100 gems: the whole cost must be affordable, not one unit of it.
    std::optional<bool> outcome;
    f.commerce.PurchaseItem(hint, 2, true, [&](bool ok) { outcome = ok; });
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(f.commerce.GemWallet().Amount(), 60);

    f.commerce.PurchaseItem(hint, -3, true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Trying to purchase no amount -3hint_one_tile"));
    EXPECT_EQ(f.commerce.GemWallet().Amount(), 60);  // no refund

    EXPECT_FALSE(f.commerce.CanAffordItem(f.Get("remove_ads"), CurrencyTypes::HintOneTile));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Did not find buy price with currency HintOneTile"));
}

TEST(CommerceTest, WelcomeGiftOnceForANewPlayer) {
    ScopedSession session;
    AnalyticsScope analytics;
    {
        CommerceFixture f;
        f.commerce.Init();  // signed in at start-up
        EXPECT_EQ(f.commerce.GemWallet().Amount(), 300);
        EXPECT_EQ(f.user->state.GemWalletAmount, 300);
        f.commerce.PurchaseWelcomeGift();  // a second sign-in the same day
        EXPECT_EQ(f.commerce.GemWallet().Amount(), 300);
        EXPECT_EQ(std::count(analytics.names->events.begin(), analytics.names->events.end(), "sign_up"), 1);
    }
    {
        CommerceFixture f;
        f.user->loggedIn = false;
        f.commerce.Init();
        EXPECT_EQ(f.commerce.GemWallet().Amount(), 0);
        f.user->signedIn();
        EXPECT_EQ(f.commerce.GemWallet().Amount(), 300);
    }
    {
        CommerceFixture f;
        f.user->newUser = false;
        f.commerce.Init();
        EXPECT_EQ(f.commerce.GemWallet().Amount(), 0);
        EXPECT_EQ(f.user->saves, 0);
    }
}

TEST(CommerceTest, AdFreeReportsTheUserPropertyAndSyncTakesTheRecord) {
    AnalyticsScope analytics;
    CommerceFixture f(5000, 0);
    f.commerce.PurchaseItem(f.Get("remove_ads"), 1, true);
    EXPECT_EQ(analytics.names->properties, (std::vector<std::pair<std::string, std::string>>{{"ad_free", "ad_free"}}));

    f.user->state.GemWalletAmount = 42;  // a cloud copy replaced the record
    f.user->state.HintOneLetterWallet = 9;
    f.commerce.SyncWallet();
    EXPECT_EQ(f.commerce.GemWallet().Amount(), 42);
    EXPECT_EQ(f.commerce.OneTileHintWallet().Amount(), 0);
}

}  // namespace
}  // namespace plimsy
