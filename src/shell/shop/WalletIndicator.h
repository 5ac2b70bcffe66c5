// The balance of one currency at the top of a screen: it counts up when gems arrive, lights a
// sale badge while an offer waits unseen, and opens the shop when tapped. The number shown is
// the indicator's own (currentValue), not the wallet's: reward screens grant first and let the
// indicator catch up when the flying icons land.
#pragma once

#include <cstdint>

#include "economy/EconomyTypes.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class CommerceMethods;
class CurrencyItem;
class CurrencyWallet;
class OfferManager;
class PopupManager;
class Text;

class WalletIndicator : public Component, public Injectable {
public:
    static constexpr float kSaleBadgeTurnSeconds = 20;
    static constexpr float kWidth = 250;
    static constexpr float kHeight = 76;

    // The gem pill of the top bars: icon, number, a plus that opens the shop, the sale badge.
    static Template MakeTemplate();

    Handle<Text> text;
    const CurrencyItem* currencyItem = nullptr;  // null: gems
    Handle<GameObject> currencyIconTransform;
    Handle<Button> button;
    PopupTriggerPtr shopView;
    // False for the shop's own indicator: no shop over the shop.
    bool opensShop = true;
    Handle<GameObject> saleBadge;
    Handle<GameObject> saleBadgeBg;
    Handle<PopupManager> popupManager;
    OfferManager* offerManager = nullptr;
    // Null: the session's commerce.
    CommerceMethods* commerce = nullptr;
    int32_t currentValue = 0;
    CurrencyWallet* wallet = nullptr;
    int32_t deductValue = 0;

    CurrencyTypes CurrencyType() const;

    void Inject(const DiContainer& container) override;

    void UpdateText(int32_t newAmount, bool animate);
    void CountTo(int32_t target, float duration);
    void OpenShop();
    void AnimateToRealValue(float duration);
    void DeductValue(int32_t valueToDeduct);
    void IncreaseWallet(int32_t addValue, bool animate);
    Vec2 PositionOfGemIcon() const;

    // True once the wallet is known and shown.
    bool Ready() const { return wallet != nullptr; }
    bool Counting() const { return counting_.IsRunning(); }
    // Re-reads whether the sale badge should show (after offers changed).
    void RefreshSaleBadge();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    CommerceMethods& Commerce() const;
    Task WaitForCommerce();
    Task CountRoutine(int32_t target, float duration);
    void Show(int32_t value);
    void ConnectWallet();

    ScopedConnection walletChanged_;
    ScopedConnection clicked_;
    Coroutine counting_;
    bool badgeSpinning_ = false;
};

}  // namespace plimsy
