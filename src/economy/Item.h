// The item family: everything the player can receive, spend, collect or be shown in the shop.
// Items are catalogue data (data/economy/items.json, loaded by ItemCatalogue) and immutable
// at run time, except that a badge caches its inventory name on first use. The classes are
// kept together because they are one closed family read by one loader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EconomyTypes.h"
#include "analytics/AnalyticsItem.h"

namespace plimsy {

struct UserState;
class CurrencyItem;

// A reference into the localisation tables; empty when not set.
struct ItemTextRef {
    std::string table;
    std::string key;
    bool Empty() const { return key.empty(); }
};

struct BuyPrice {
    const plimsy::CurrencyItem* CurrencyItem = nullptr;  // the currency paid; none in an empty price
    int32_t Price = 0;                                   // the price of one unit
};

class Item {
public:
    virtual ~Item() = default;

    std::string name;  // the asset name: how data and reports name the item
    std::string VisualTemplate;
    ItemTextRef titleLoc;
    ItemTextRef embeddedTitleLoc;
    ItemTextRef descriptionLoc;
    ItemTypes itemType = ItemTypes::Invalid;
    std::vector<BuyPrice> buyPrices;
    bool addToInventory = false;
    std::string inventoryName;

    virtual std::string InventoryName() const { return inventoryName; }
    // The player record answers for the items that depend on it (ad-free).
    virtual bool CanBePurchased(const UserState& user) const;
    virtual std::string AmountTitle() const { return {}; }
    virtual std::string AmountTitle(int32_t multiplier) const;

    const std::vector<BuyPrice>& BuyPrices() const { return buyPrices; }
    // The first price; an empty price (no currency item, 0) when there is none.
    BuyPrice DefaultBuyPrice() const;
    // The currency of the first price; Gem when there is none.
    CurrencyTypes DefaultBuyCurrency() const;
    int32_t DefaultPrice() const;
    bool AddToInventory() const { return addToInventory; }
    std::optional<BuyPrice> GetBuyPrice(CurrencyTypes currency) const;

    // The item as the analytics reports describe it.
    AnalyticsItem ForAnalytics() const;
};

class CurrencyItem : public Item {
public:
    CurrencyTypes Currency = CurrencyTypes::Gem;
};

class DepositItem : public Item {
public:
    const Item* itemToDeposit = nullptr;  // as a rule a CurrencyItem
    int32_t amount = 0;                   // units deposited per unit received

    std::string AmountTitle() const override { return std::to_string(amount); }
    std::string AmountTitle(int32_t multiplier) const override;
};

// A pack visual: the asset's own name and its picture.
struct BadgeVisual {
    std::string name;
    std::string image;
};

class BadgeItem : public Item {
public:
    std::optional<BadgeVisual> badge;
    std::optional<BadgeVisual> blurBadge;

    virtual ~BadgeItem() = default;
    virtual const std::optional<BadgeVisual>& Badge() const { return badge; }
    void SetBadge(std::optional<BadgeVisual> b) { badge = std::move(b); }
    const std::optional<BadgeVisual>& BlurBadge() const { return blurBadge; }
    void SetBlurBadge(std::optional<BadgeVisual> b) { blurBadge = std::move(b); }

    // Without an inventory name the badge's own name is used, and kept from then on.
    std::string InventoryName() const override;

private:
    mutable std::string cachedName_;
};

// One month's entry of the daily month badge.
struct MonthBadgeVisual {
    int32_t month = 1;  // Jan = 1 ... Dec = 12
    BadgeVisual visuals;
};

// The daily challenge's badge: the picture of the current month, so one item serves the year.
class DailyMonthBadge : public BadgeItem {
public:
    std::vector<MonthBadgeVisual> monthBadges;

    const std::vector<MonthBadgeVisual>& AllBadges() const { return monthBadges; }
    // This month's visuals (local time), else the last month found, else the first entry's.
    const std::optional<BadgeVisual>& Badge() const override;
    std::string InventoryName() const override;

private:
    mutable std::optional<BadgeVisual> current_;
    mutable std::optional<BadgeVisual> fallback_;
};

struct BundleContent {
    const Item* item = nullptr;
    int32_t multiplier = 1;
};

class BundleItem : public Item {
public:
    std::vector<BundleContent> bundleItems;

    bool CanBePurchased(const UserState& user) const override;
};

class AdFreeItem : public Item {
public:
    AdFreeType Type = AdFreeType::Both;
    int32_t DurationDays = 0;
    int32_t DurationHours = 0;
    bool PermanentlyBanAllAds = false;

    bool CanBePurchased(const UserState& user) const override;
    std::string AmountTitle() const override;
    using Item::AmountTitle;
};

class HintItem : public Item {};

}  // namespace plimsy
