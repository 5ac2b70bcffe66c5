// The one place where balances change. Owns the gem and one-tile-hint wallets, applies every
// purchase, reward and gift through one path (pay, deposit, record, save, announce), and keeps
// the player's per-offer records. Wallets change first; the record is then written from them
// and saved, so the record never holds a balance the wallets did not.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CommerceUserService.h"
#include "CurrencyWallet.h"
#include "Item.h"

namespace plimsy {

class OfferConfig;

class CommerceMethods {
public:
    using Completion = std::function<void(bool)>;

    // The current session's instance; start-up attaches the user service before Init.
    static CommerceMethods& Instance();

    CommerceMethods() = default;
    CommerceMethods(const CommerceMethods&) = delete;
    CommerceMethods& operator=(const CommerceMethods&) = delete;

    // The user service and the gift granted to a new player (catalogue data).
    void Attach(std::shared_ptr<CommerceUserService> user, const Item* welcome);
    const Item* welcomeItem = nullptr;

    void Init();
    void SetupWallets();
    // After a cloud copy replaced the record: the gem wallet takes the record's balance.
    void SyncWallet();
    bool Instantiated() const { return instantiated_; }

    CurrencyWallet& GemWallet() { return GetWallet(CurrencyTypes::Gem); }
    CurrencyWallet& OneTileHintWallet() { return GetWallet(CurrencyTypes::HintOneTile); }
    // Any currency without a wallet, and any currency before SetupWallets, gets a fresh,
    // empty gem wallet that nothing keeps.
    CurrencyWallet& GetWallet(CurrencyTypes currency);

    bool CanAffordItem(const Item& item);
    bool CanAffordItem(const Item& item, CurrencyTypes currency);

    void PurchaseItem(const Item& item, int32_t amount, bool updateWallets, Completion onComplete = {});
    void PurchaseItem(const Item& item, CurrencyTypes currency, int32_t amount, bool updateWallets,
                      Completion onComplete = {});
    // One hint: from the hint wallet while it holds hints, else at the item's default price.
    // False (and nothing changes) when neither can pay; the caller then opens the shop.
    bool PayForHint(const Item& hintItem, Completion onComplete = {});

    void HandlePurchaseSuccess(const Item& item, int32_t amount, bool updateWallets, Completion onComplete,
                               std::vector<CurrencyWallet*>& walletsToUpdate);
    void HandleItemDeposits(const Item& item, int32_t amount, std::vector<CurrencyWallet*>& walletsToUpdate);
    void UpdateWallets(Completion onComplete);
    void UpdateWalletIndicators(CurrencyTypes currency);
    void PurchaseWelcomeGift();

    void ActivateOffer(const OfferConfig& config);
    void StartOfferCountdown(const OfferConfig& config);
    void OfferPurchased(const OfferConfig& config);
    void MarkOffersBadgeSeen();

    // The player record the wallets mirror; the shop reads the offer records and ad-free flag
    // from it. Only valid once a user service is attached.
    UserState& Record() { return State(); }
    bool HasUserService() const { return user_ != nullptr; }

private:
    UserState& State();
    void SaveLocal();

    std::shared_ptr<CommerceUserService> user_;
    bool instantiated_ = false;
    std::optional<CurrencyWallet> gemWallet_;
    std::optional<CurrencyWallet> oneHintWallet_;
    std::optional<CurrencyWallet> strayWallet_;
    ScopedConnection signedIn_;
    ScopedConnection cloudCopyTaken_;
};

}  // namespace plimsy
