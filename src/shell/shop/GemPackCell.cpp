#include "shell/shop/GemPackCell.h"

#include "economy/Item.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/PurchaseButton.h"
#include "shell/shop/ShopServices.h"
#include "shell/shop/WalletIndicator.h"

namespace plimsy {

Template GemPackCell::MakeTemplate() {
    return {"GemPackCell", [](GameObject& root) {
                auto* cell = root.AddComponent<GemPackCell>();
                GameObject* icon = ui::Child(root, "Item", {-kWidth / 2 + 90, 0});
                icon->SetLocalScale(0.8f);
                cell->itemTransform = icon;
                // Starts right of the icon: centred, "1200 gems" ran into the larger gem piles.
                Text* t = ui::Label(root, "Title", "", 40, palette::Ink, {260, 60}, {-38, 0});
                t->SetBold(true);
                t->SetAlignment(TextAlignment::Left);
                TextFitter::Attach(*t, 24);
                cell->title = t;
                GameObject* buy = PurchaseButton::Create(root, "PurchaseButton", {kWidth / 2 - 130, 0});
                cell->purchaseButton = buy->GetComponent<PurchaseButton>();
                GameObject* line = ui::Child(root, "Line", {0, -kHeight / 2});
                ui::AddImage(*line, "", {kWidth - 80, 3}, HexColor("#DCE3F5"));
                cell->line = line;
            }};
}

void GemPackCell::Setup(const DepositItem& deposit, bool lastCell, plimsy::WalletIndicator* indicator) {
    item = &deposit;
    walletIndicator = indicator;
    if (plimsy::ItemView* previous = itemView.Get()) GetRuntime().Destroy(&previous->Owner());
    if (GameObject* slot = itemTransform.Get()) itemView = InstantiateItem(deposit, *slot);
    if (PurchaseButton* buy = purchaseButton.Get()) {
        // Named after its pack, so a script (or a tester's log) can tell the packs' buttons apart.
        buy->Owner().SetName("Buy_" + deposit.name);
        buy->Setup(deposit);
        buy->UpdateWallets = false;
        if (ShopServices* shop = ShopServices::Current()) {
            buy->ShowStorePrice(shop->StorePrice(deposit));
            Handle<GemPackCell> me(this);
            buy->payment = [me](std::function<void(bool)> done) {
                GemPackCell* cell = me.Get();
                ShopServices* services = ShopServices::Current();
                if (!cell || !services || !cell->item || cell->paying_) return;
                cell->paying_ = true;
                services->Store().Buy(*cell->item, [me, done](const StoreAnswer& answer) {
                    if (GemPackCell* c = me.Get()) {
                        c->paying_ = false;
                        if (answer.outcome != StoreOutcome::Paid) c->OnStoreAnswer(answer);
                    }
                    done(answer.outcome == StoreOutcome::Paid);
                });
            };
        }
        purchased_ = buy->OnPurchaseComplete.Connect([this](bool success) { OnPurchase(success); });
    }
    if (Text* t = title.Get()) ItemTexts::ShowEmbeddedTitle(*t, deposit, 1);
    if (lastCell) HideLine();
}

void GemPackCell::OnPurchase(bool success) {
    if (!success) return;
    std::vector<Handle<plimsy::ItemView>> views;
    if (itemView) views.push_back(itemView);
    OnPurchaseComplete(views);
}

void GemPackCell::HideLine() {
    if (GameObject* l = line.Get()) l->SetActive(false);
}

}  // namespace plimsy
