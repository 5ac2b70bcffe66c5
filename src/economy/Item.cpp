#include "Item.h"

#include "platform/DateTime.h"
#include "state/UserState.h"

namespace plimsy {

bool Item::CanBePurchased(const UserState&) const { return true; }

std::string Item::AmountTitle(int32_t) const { return {}; }

BuyPrice Item::DefaultBuyPrice() const { return buyPrices.empty() ? BuyPrice{} : buyPrices.front(); }

CurrencyTypes Item::DefaultBuyCurrency() const {
    if (buyPrices.empty() || !buyPrices.front().CurrencyItem) return CurrencyTypes::Gem;
    return buyPrices.front().CurrencyItem->Currency;
}

int32_t Item::DefaultPrice() const { return buyPrices.empty() ? 0 : buyPrices.front().Price; }

std::optional<BuyPrice> Item::GetBuyPrice(CurrencyTypes currency) const {
    for (const BuyPrice& p : buyPrices)
        if (p.CurrencyItem && p.CurrencyItem->Currency == currency) return p;
    return std::nullopt;
}

AnalyticsItem Item::ForAnalytics() const {
    return {name, ItemTypeName(itemType), CurrencyTypeName(DefaultBuyCurrency()), DefaultPrice()};
}

std::string DepositItem::AmountTitle(int32_t multiplier) const {
    return std::to_string(int64_t{multiplier} * int64_t{amount});
}

std::string BadgeItem::InventoryName() const {
    if (!inventoryName.empty()) return inventoryName;
    if (cachedName_.empty() && badge) cachedName_ = badge->name;
    return cachedName_;
}

const std::optional<BadgeVisual>& DailyMonthBadge::Badge() const {
    const int32_t month = Clock::Now().Month();
    for (const MonthBadgeVisual& entry : monthBadges)
        if (entry.month == month) {
            current_ = entry.visuals;
            return current_;
        }
    // A month without art keeps the one shown before rather than jumping back to January's.
    if (current_ || monthBadges.empty()) return current_;
    fallback_ = monthBadges.front().visuals;
    return fallback_;
}

std::string DailyMonthBadge::InventoryName() const {
    const std::optional<BadgeVisual>& visual = Badge();
    return visual ? visual->name : std::string();
}

bool BundleItem::CanBePurchased(const UserState& user) const {
    for (const BundleContent& c : bundleItems)
        if (c.item && !c.item->CanBePurchased(user)) return false;
    return true;
}

bool AdFreeItem::CanBePurchased(const UserState& user) const { return !user.HasPermanentAdsFree; }

std::string AdFreeItem::AmountTitle() const {
    return PermanentlyBanAllAds ? std::string("Remove ads") : std::to_string(DurationDays) + "d";
}

}  // namespace plimsy
