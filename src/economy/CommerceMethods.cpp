#include "CommerceMethods.h"

#include <algorithm>
#include <limits>
#include <string>

#include "OfferConfig.h"
#include "platform/CrashReporter.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "analytics/EventManager.h"
#include "state/RemoteConfigs.h"
#include "state/UserState.h"
#include "platform/Session.h"

namespace plimsy {
namespace {
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

CommerceMethods& CommerceMethods::Instance() { return GameSession::Current().Get<CommerceMethods>(); }

void CommerceMethods::Attach(std::shared_ptr<CommerceUserService> user, const Item* welcome) {
    user_ = std::move(user);
    welcomeItem = welcome;
}

UserState& CommerceMethods::State() { return user_->State(); }

void CommerceMethods::SaveLocal() { user_->UpdateUserState(false, {}); }

void CommerceMethods::Init() {
    SetupWallets();
    // Without this the wallet keeps the replaced record's balance and writes it back over the
    // cloud copy's at the next purchase.
    cloudCopyTaken_ = user_->SubscribeCloudCopyTaken([this] { SyncWallet(); });
    if (user_->IsLoggedIn()) {
        PurchaseWelcomeGift();
    } else {
        signedIn_ = user_->SubscribeSignedIn([this] { PurchaseWelcomeGift(); });
    }
}

void CommerceMethods::SetupWallets() {
    gemWallet_.emplace(CurrencyTypes::Gem, State().GemWalletAmount);
    oneHintWallet_.emplace(CurrencyTypes::HintOneTile, State().HintOneLetterWallet);
    instantiated_ = true;
}

void CommerceMethods::SyncWallet() {
    if (instantiated_ && gemWallet_->Amount() != State().GemWalletAmount) gemWallet_->Set(State().GemWalletAmount);
}

CurrencyWallet& CommerceMethods::GetWallet(CurrencyTypes currency) {
    if (instantiated_) {
        if (currency == CurrencyTypes::HintOneTile) return *oneHintWallet_;
        if (currency == CurrencyTypes::Gem) return *gemWallet_;
    }
    strayWallet_.emplace(CurrencyTypes::Gem, 0);
    return *strayWallet_;
}

bool CommerceMethods::CanAffordItem(const Item& item) {
    const BuyPrice price = item.DefaultBuyPrice();
    const CurrencyTypes currency = item.DefaultBuyCurrency();
    if (!instantiated_) return false;
    if (currency == CurrencyTypes::Gem) return gemWallet_->Amount() >= price.Price;
    if (currency == CurrencyTypes::HintOneTile) return oneHintWallet_->Amount() >= price.Price;
    return false;
}

bool CommerceMethods::CanAffordItem(const Item& item, CurrencyTypes currency) {
    const auto price = item.GetBuyPrice(currency);
    if (!price) {
        Log::Warning("Did not find buy price with currency " + CurrencyTypeName(currency));
        return false;
    }
    if (!instantiated_) return false;
    if (currency == CurrencyTypes::Gem) return gemWallet_->Amount() >= price->Price;
    if (currency == CurrencyTypes::HintOneTile) return oneHintWallet_->Amount() >= price->Price;
    return false;
}

void CommerceMethods::PurchaseItem(const Item& item, int32_t amount, bool updateWallets, Completion onComplete) {
    PurchaseItem(item, item.DefaultBuyCurrency(), amount, updateWallets, std::move(onComplete));
}

void CommerceMethods::PurchaseItem(const Item& item, CurrencyTypes currency, int32_t amount, bool updateWallets,
                                   Completion onComplete) {
    if (amount <= 0) Log::Warning("Trying to purchase no amount " + std::to_string(amount) + item.name);
    const auto fail = [&onComplete] {
        if (onComplete) onComplete(false);
    };
    if (!CanAffordItem(item, currency)) return fail();

    // The affordability test looks at one unit; the whole cost is checked too, so several
    // units can never overdraw a wallet, and a non-positive amount never refunds.
    const int64_t cost = int64_t{item.GetBuyPrice(currency)->Price} * std::max<int64_t>(amount, 0);
    CurrencyWallet& wallet = GetWallet(currency);
    if (cost > wallet.Amount()) return fail();

    std::vector<CurrencyWallet*> walletsToUpdate;
    wallet.Add(-cost);
    walletsToUpdate.push_back(&wallet);
    EventManager::EventSpendVirtualCurrency(item.ForAnalytics());
    HandlePurchaseSuccess(item, amount, updateWallets, std::move(onComplete), walletsToUpdate);
}

bool CommerceMethods::PayForHint(const Item& hintItem, Completion onComplete) {
    if (OneTileHintWallet().Amount() > 0 && CanAffordItem(hintItem, CurrencyTypes::HintOneTile)) {
        PurchaseItem(hintItem, CurrencyTypes::HintOneTile, 1, true, std::move(onComplete));
        return true;
    }
    if (CanAffordItem(hintItem)) {
        PurchaseItem(hintItem, 1, true, std::move(onComplete));
        return true;
    }
    return false;
}

void CommerceMethods::HandlePurchaseSuccess(const Item& item, int32_t amount, bool updateWallets, Completion onComplete,
                                            std::vector<CurrencyWallet*>& walletsToUpdate) {
    if (const auto* bundle = dynamic_cast<const BundleItem*>(&item)) {
        for (const BundleContent& content : bundle->bundleItems)
            if (content.item)
                HandleItemDeposits(*content.item, ClampToInt32(int64_t{amount} * content.multiplier), walletsToUpdate);
    } else {
        HandleItemDeposits(item, amount, walletsToUpdate);
    }
    UpdateWallets([onComplete](bool) {
        if (onComplete) onComplete(true);
    });
    if (updateWallets)
        for (CurrencyWallet* wallet : walletsToUpdate) wallet->OnWalletChanged(wallet->Amount(), true);
}

void CommerceMethods::HandleItemDeposits(const Item& item, int32_t amount,
                                         std::vector<CurrencyWallet*>& walletsToUpdate) {
    if (const auto* deposit = dynamic_cast<const DepositItem*>(&item)) {
        const int64_t units = int64_t{amount} * deposit->amount;
        if (const auto* currency = dynamic_cast<const CurrencyItem*>(deposit->itemToDeposit)) {
            CurrencyWallet& wallet = GetWallet(currency->Currency);
            // A deposit only ever adds: a non-positive amount deposits nothing.
            if (units > 0 && !wallet.Add(units))
                CrashReporter::Report("Deposit of " + std::to_string(units) + " from " + item.name +
                                      " did not fit the wallet");
            if (std::find(walletsToUpdate.begin(), walletsToUpdate.end(), &wallet) == walletsToUpdate.end())
                walletsToUpdate.push_back(&wallet);
        }
        if (deposit->itemToDeposit) {
            const int32_t reported = ClampToInt32(units);
            EventManager::EventEarnVirtualCurrency(item.ForAnalytics(), deposit->itemToDeposit->ForAnalytics(),
                                                   reported);
        }
    }
    if (item.AddToInventory()) {
        auto& inventory = State().Inventory;
        const std::string name = item.InventoryName();
        if (std::find(inventory.begin(), inventory.end(), name) == inventory.end()) inventory.push_back(name);
    }
    if (dynamic_cast<const AdFreeItem*>(&item)) {
        State().HasPermanentAdsFree = true;
        EventManager::SetAdFreeUser();
    }
}

void CommerceMethods::UpdateWallets(Completion onComplete) {
    State().GemWalletAmount = GemWallet().Amount();
    State().HintOneLetterWallet = OneTileHintWallet().Amount();
    user_->UpdateUserState(true, [onComplete] {
        if (onComplete) onComplete(true);
    });
}

void CommerceMethods::UpdateWalletIndicators(CurrencyTypes currency) {
    CurrencyWallet& wallet = GetWallet(currency);
    wallet.OnWalletChanged(wallet.Amount(), false);
}

void CommerceMethods::PurchaseWelcomeGift() {
    if (GemWallet().Amount() != 0 || !user_->IsNewUser()) return;
    if (!welcomeItem) {
        Log::Error("No welcome item set");
        CrashReporter::Report("No welcome item set");
        return;
    }
    const int32_t amount = RemoteConfigs::GetInteger(RemoteConfigs::GemOnSignUp);
    PurchaseItem(*welcomeItem, amount, true);
    EventManager::EventSignUp();
}

void CommerceMethods::ActivateOffer(const OfferConfig& config) {
    auto& offers = State().Offers;
    if (offers.count(config.id)) return;
    offers[config.id] = OfferData{DateTime::MinValue(), 0, false};
    SaveLocal();
}

void CommerceMethods::StartOfferCountdown(const OfferConfig& config) {
    const DateTime end = Clock::Now().AddSeconds(double(config.duration) * 3600.0);
    auto& offers = State().Offers;
    auto it = offers.find(config.id);
    if (it != offers.end()) {
        // A countdown never restarts.
        if (!it->second.endDate.IsMin()) return;
        it->second.endDate = end;
    } else {
        offers[config.id] = OfferData{end, 0, true};
    }
    SaveLocal();
}

void CommerceMethods::OfferPurchased(const OfferConfig& config) {
    // The shop starts the countdown when it shows the cell, so the record normally exists;
    // a missing one is created rather than lost.
    auto& record = State().Offers[config.id];
    ++record.purchased;
    SaveLocal();
}

void CommerceMethods::MarkOffersBadgeSeen() {
    for (auto& [id, record] : State().Offers) record.badgeShown = true;
    SaveLocal();
}

}  // namespace plimsy
