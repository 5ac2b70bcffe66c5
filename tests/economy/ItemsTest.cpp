#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "EconomyTestSupport.h"
#include "LevelGeneration/DataError.h"

namespace plimsy {
namespace {

using test::Shipped;

// Every item name another catalogue refers to (rewards, entry prices, gifts).
void CollectItemNames(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if ((k == "reward" || k == "payToEnter" || k == "dailyGift") && it->is_string()) out.insert(*it);
            if (k == "rewards" && it->is_array())
                for (const auto& r : *it)
                    if (r.is_string()) out.insert(r.get<std::string>());
            CollectItemNames(*it, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectItemNames(v, out);
    }
}

TEST(ItemCatalogueTest, ShippedItemsCoverEveryReferenceAndFollowThePricingRules) {
    std::set<std::string> referenced;
    for (const char* file : {"/data/daily/months.json", "/data/events/summer-picnic/event.json"}) {
        std::ifstream in(std::string(PLIMSY_SOURCE_DIR) + file);
        ASSERT_TRUE(in) << file;
        CollectItemNames(nlohmann::json::parse(in), referenced);
    }
    ASSERT_GE(referenced.size(), 20u);
    for (const std::string& name : referenced) EXPECT_NE(Shipped().Find(name), nullptr) << name;

    // Gifts and rewards deduct nothing; the welcome gift and gem rewards deposit gems.
    for (const char* name : {"welcome_gems", "bonus_word_gem", "pack_complete_gems", "brilliance_goal_gems",
                             "daily_complete_gems", "daily_gift_day", "friends_invite_gems", "free_gems_video",
                             "daily_reward_week_1", "daily_reward_month_jan", "event_picnic_bundle_grand"}) {
        const Item& item = Shipped().Get(name);
        EXPECT_EQ(item.DefaultPrice(), 0) << name;
        EXPECT_EQ(item.DefaultBuyCurrency(), CurrencyTypes::Gem) << name;
    }
    const auto* welcome = Shipped().FindAs<DepositItem>("welcome_gems");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->itemToDeposit, Shipped().Currency(CurrencyTypes::Gem));

    const Item& hint = Shipped().Get("hint_one_tile");
    ASSERT_NE(dynamic_cast<const HintItem*>(&hint), nullptr);
    EXPECT_EQ(hint.DefaultBuyCurrency(), CurrencyTypes::Gem);
    EXPECT_GT(hint.DefaultPrice(), 0);
    ASSERT_TRUE(hint.GetBuyPrice(CurrencyTypes::HintOneTile));
    EXPECT_EQ(hint.GetBuyPrice(CurrencyTypes::HintOneTile)->Price, 1);
    EXPECT_FALSE(Shipped().Get("remove_ads").GetBuyPrice(CurrencyTypes::HintOneTile));
}

TEST(ItemTest, TitlesPricesAndPurchasability) {
    DepositItem deposit;
    deposit.amount = 50;
    EXPECT_EQ(deposit.AmountTitle(), "50");
    EXPECT_EQ(deposit.AmountTitle(3), "150");

    AdFreeItem adFree;
    adFree.PermanentlyBanAllAds = true;
    EXPECT_EQ(adFree.AmountTitle(), "Remove ads");
    adFree.PermanentlyBanAllAds = false;
    adFree.DurationDays = 7;
    EXPECT_EQ(adFree.AmountTitle(), "7d");
    EXPECT_EQ(adFree.AmountTitle(2), "");

    Item empty;
    EXPECT_EQ(empty.DefaultBuyPrice().CurrencyItem, nullptr);
    EXPECT_EQ(empty.DefaultPrice(), 0);
    EXPECT_EQ(empty.DefaultBuyCurrency(), CurrencyTypes::Gem);

    UserState user;
    BundleItem bundle;
    EXPECT_TRUE(bundle.CanBePurchased(user));  // an empty bundle
    bundle.bundleItems.push_back({&deposit, 2});
    bundle.bundleItems.push_back({&adFree, 1});
    EXPECT_TRUE(bundle.CanBePurchased(user));
    user.HasPermanentAdsFree = true;
    EXPECT_FALSE(bundle.CanBePurchased(user));
    EXPECT_FALSE(adFree.CanBePurchased(user));

    BadgeItem badge;
    badge.badge = BadgeVisual{"pack_badge_3", "img"};
    EXPECT_EQ(badge.InventoryName(), "pack_badge_3");
    badge.SetBadge(BadgeVisual{"another", "img"});
    EXPECT_EQ(badge.InventoryName(), "pack_badge_3");
}

TEST(ItemCatalogueTest, RefusesBadItemsNamingThem) {
    const std::string gem = R"({"class":"CurrencyItem","name":"gem","Currency":"Gem"})";
    const struct {
        std::string item;
        std::string expected;
    } cases[] = {
        {R"({"class":"Gadget","name":"g1"})", "item \"g1\": has the unknown class"},
        {R"({"class":"DepositItem","name":"d1","itemToDeposit":"nothing","amount":5})",
         "item \"d1\": refers to the unknown item \"nothing\""},
        {R"({"class":"DepositItem","name":"d2","itemToDeposit":"gem","amount":-5})",
         "item \"d2\": \"amount\" is out of range"},
        {R"({"class":"Item","name":"p1","buyPrices":[{"CurrencyItem":"gem","Price":-1}]})",
         "item \"p1\": \"Price\" is out of range"},
        {R"({"class":"Item","name":"p2","buyPrices":[{"CurrencyItem":"p1x","Price":1}]})",
         "item \"p2\": refers to the unknown item"},
        {R"({"class":"HintItem","name":"h1","buyPrices":[{"CurrencyItem":"gem","Price":50}]})",
         "item \"h1\": a hint item needs a HintOneTile price"},
        {R"({"class":"Item","name":"i1","addToInventory":true})",
         "item \"i1\": is added to the inventory but has no inventory name"},
        {R"({"class":"Item","name":"gem"})", "item \"gem\": is listed twice"},
        {R"({"class":"Item","name":"t1","itemType":"Sparkle"})", "item \"t1\": has the unknown \"itemType\""},
        {R"({"class":"BundleItem","name":"b1","bundleItems":[{"item":"b1"}]})", "item \"b1\": contains itself"},
        {R"({"class":"BundleItem","name":"b2","bundleItems":[{"item":"gem","multiplier":0}]})",
         "item \"b2\": \"multiplier\" is out of range"},
        {R"({"class":"Item","name":"x1","buyPrices":[{"CurrencyItem":"x1","Price":1}]})",
         "item \"x1\": pays in \"x1\", which is not a CurrencyItem"},
    };
    for (const auto& c : cases) {
        try {
            ItemCatalogue::Parse(R"({"items":[)" + gem + "," + c.item + "]}", "items.json");
            ADD_FAILURE() << "accepted " << c.item;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("items.json: ", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(ItemCatalogue::Parse("{not json", "items.json"), DataError);
}

TEST(CurrencyWalletTest, NeverGoesNegativeOrOverflows) {
    CurrencyWallet wallet(CurrencyTypes::Gem, 10);
    EXPECT_FALSE(wallet.Add(-11));
    EXPECT_EQ(wallet.Amount(), 10);
    EXPECT_TRUE(wallet.Add(-10));
    EXPECT_EQ(wallet.Amount(), 0);
    EXPECT_FALSE(wallet.Add(int64_t{1} << 40));
    EXPECT_EQ(wallet.Amount(), 0);
    CurrencyWallet damaged(CurrencyTypes::HintOneTile, -4);
    EXPECT_EQ(damaged.Amount(), 0);
}

}  // namespace
}  // namespace plimsy

namespace plimsy {
namespace {

TEST(DailyMonthBadgeTest, ShowsThisMonthsPictureAndKeepsItThroughAMonthWithout) {
    DailyMonthBadge item;
    item.monthBadges = {{1, {"badge_jan", "jan.png"}}, {3, {"badge_mar", "mar.png"}}};
    struct Case {
        int32_t month;
        const char* name;
    } cases[] = {{2, "badge_jan"}, {3, "badge_mar"}, {4, "badge_mar"}, {1, "badge_jan"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        Clock::SetOverride(DateTime::FromParts(2027, c.month, 10, 9, 0));
        ASSERT_TRUE(item.Badge());
        EXPECT_EQ(item.Badge()->name, c.name);
        EXPECT_EQ(item.InventoryName(), c.name);
    }
    Clock::ClearOverride();
    EXPECT_FALSE(DailyMonthBadge{}.Badge());
}

}  // namespace
}  // namespace plimsy
