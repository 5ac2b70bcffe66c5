// The views an item's visual carries: how an item looks in a shop cell, a reward row or a claim
// popup, and how it leaves the screen once received (gems fly to the wallet, a bundle opens and
// lays out its contents, a badge sparkles). The family is kept in one file because the claim
// popup, the shop and every reward screen talk to it through the ItemView base alone.
//
// Visuals are built in code from the item's VisualTemplate name (ItemVisuals); InstantiateItem
// creates one under a parent and sets it up with the item.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math2D.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"

namespace plimsy {

class Animation;
class BadgeItem;
class BundleItem;
class Button;
class Graphic;
class Image;
class Item;
class ParticleSystem;
class Text;
class WalletIndicator;

// Where the contents of an opened bundle go, one slot per content.
using BundleSlots = std::vector<Handle<GameObject>>;

struct ItemViewParameters {
    virtual ~ItemViewParameters() = default;
};

struct BadgeItemViewParameters : ItemViewParameters {
    bool ShowBlurImage = false;
};

class ItemView : public Component {
public:
    ItemView() { SetWantsUpdate(false); }

    const Item* currentItem = nullptr;
    int32_t TotalAmount = 1;
    int32_t Multiplier = 1;

    virtual void Setup(const Item& item);
    virtual void Setup(const Item& item, const ItemViewParameters* parameters);
    // walletIndicator may be null (the currency then flies to the world origin).
    virtual void ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                           std::function<void()> onComplete);
    // The claim popup's tap anywhere; only views that wait for a tap react.
    virtual void OnBackgroundClicked(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                     std::function<void()> onComplete);
    void SetMultiplier(int32_t multiplier);
};

class ItemViewCurrencyDeposit : public ItemView {
public:
    // One flying currency icon.
    Template flyingIconTemplate;

    // How many icons fly for an amount. The round pack sizes fly few on purpose: they are the
    // shop's own packs and their cells already show the number.
    static int32_t GetAnimationCount(int32_t totalAmount);

    void Setup(const Item& item) override;
    using ItemView::Setup;
    void ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                   std::function<void()> onComplete) override;

    // The icons still in flight (tests and screenshots).
    int32_t IconsInFlight() const { return inFlight_; }

private:
    int32_t inFlight_ = 0;
};

class BundleContentView;

class ItemViewBundle : public ItemView {
public:
    static constexpr const char* kJumpingClip = "JUmpingBox";
    static constexpr const char* kOpenClip = "Open3";

    Handle<GameObject> animationNode;
    Handle<Animation> animation;
    Handle<Button> button;
    Handle<GameObject> boxOpen;
    Template bundleContentView;  // one content cell
    Signal<ItemViewBundle&> OnClick;
    bool clickable = false;
    std::vector<Handle<BundleContentView>> bundleCells;
    bool animationDone = false;
    bool alreadyClicked = false;

    const plimsy::BundleItem* BundleItem() const;

    void Setup(const Item& item) override;
    using ItemView::Setup;
    void SetClickable(bool c);
    void OnClickItem();
    void SetJumping();
    void SetAsOpen();
    void ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                   std::function<void()> onComplete) override;
    void OnBackgroundClicked(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                             std::function<void()> onComplete) override;

protected:
    void Awake() override;

private:
    Task CollectWhenOpen(Handle<WalletIndicator> walletIndicator, BundleSlots slots, std::function<void()> onComplete);
    ScopedConnection clicked_;
};

class ItemViewAdFree : public ItemView {
public:
    Handle<ParticleSystem> particles;

    void ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                   std::function<void()> onComplete) override;
};

class BadgeItemView : public ItemView {
public:
    Handle<Image> packIndicator;  // shows the badge's pack picture
    Handle<ParticleSystem> particles;
    bool ShowBlurImage = false;

    void Setup(const Item& item) override;
    void Setup(const Item& item, const ItemViewParameters* parameters) override;
    void ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                   std::function<void()> onComplete) override;
};

// The hint item's picture: on the hint buttons, and where a hint is bought it grows in the
// middle of the screen and sparkles before it goes.
class HintItemView : public ItemView {
public:
    Handle<ParticleSystem> particles;

    // The wallet and the bundle slots are not used: a hint has nowhere to fly to.
    void ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                   std::function<void()> onComplete) override;
};

// One content cell of an opened bundle: the content's own view and its amount.
class BundleContentView : public Component {
public:
    BundleContentView() { SetWantsUpdate(false); }
    // The cell bundles open into; tooltips list contents with it too.
    static Template MakeTemplate();

    Handle<GameObject> itemTransform;
    Handle<Text> amount;
    Handle<Graphic> amountBackground;
    bool blurBadgeImages = false;
    Handle<plimsy::ItemView> itemView;

    void Setup(const Item& item, int32_t multiplier);
    void ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                   std::function<void()> onComplete);
};

// The visual templates of the items, by VisualTemplate name. The shipped visuals register
// themselves; a name nobody registered gets a plain visual that matches the item's class, so a
// new catalogue entry never shows nothing.
class ItemVisuals {
public:
    static void Register(std::string name, Template tmpl);
    static const Template* Find(std::string_view name);
    // The registered template, or the plain one for the item's class.
    static Template For(const Item& item);
};

// Creates the item's visual under parent (at the parent's origin), sets its view up with the
// item and parameters (may be null) and returns the view; never null.
ItemView* InstantiateItem(const Item& item, GameObject& parent, const ItemViewParameters* parameters = nullptr);

}  // namespace plimsy
