#include "shell/shop/OfferCell.h"

#include <cstdio>

#include "economy/CommerceMethods.h"
#include "economy/Item.h"
#include "economy/OfferConfig.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/SpriteNames.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/OfferCellItem.h"
#include "shell/shop/PurchaseButton.h"
#include "shell/shop/ShopSprites.h"
#include "state/UserState.h"

namespace plimsy {

namespace {

constexpr const char* kLarge = "offer_cell_large";

Template SlotTemplate() {
    return {"OfferCellItem", [](GameObject& root) {
                auto* cell = root.AddComponent<OfferCellItem>();
                GameObject* itemCell = ui::Child(root, "Item", {0, 16});
                itemCell->SetLocalScale(0.75f);
                cell->offerItemCell = itemCell;
                Text* t = ui::Label(root, "Title", "", 26, palette::Ink, {150, 40}, {0, -64});
                t->SetBold(true);
                cell->title = t;
            }};
}

}  // namespace

float OfferCell::HeightOf(const std::string& templateName) { return templateName == kLarge ? 360.f : 290.f; }

Template OfferCell::MakeTemplate(const std::string& name) {
    const bool large = name == kLarge;
    return {name, [large, name](GameObject& root) {
                const float h = HeightOf(name);
                auto* cell = root.AddComponent<OfferCell>();
                ui::AddSliced(root, sprites::Panel, {kWidth, h}, 40, palette::PanelCream);
                // A coloured header band carries the title.
                GameObject* band = ui::Child(root, "Header", {0, h / 2 - 42});
                ui::AddSliced(*band, sprites::Panel, {kWidth - 24, 72}, 30,
                              large ? HexColor("#FF8A3D") : HexColor("#6C7BFF"));
                Text* title = ui::Label(*band, "Title", "", 38, palette::OnButton, {kWidth - 200, 64}, {0, 3});
                title->SetBold(true);
                cell->title = title;
                Text* subtitle = ui::Label(root, "Subtitle", "", 28, palette::InkMuted, {kWidth - 60, 40},
                                           {0, h / 2 - 104});
                cell->subtitle = subtitle;
                cell->countdown = subtitle;
                const float rowY = large ? -20.f : -36.f;
                for (int i = 0; i < 3; ++i) {
                    GameObject* slot = ui::Child(root, "Slot" + std::to_string(i),
                                                 {-255.f + 145.f * static_cast<float>(i), rowY});
                    cell->itemTransform.emplace_back(slot);
                }
                cell->offerItemCell = SlotTemplate();
                GameObject* buy = PurchaseButton::Create(root, "PurchaseButton", {kWidth / 2 - 125, rowY - 10});
                cell->purchaseButton = buy->GetComponent<PurchaseButton>();
                GameObject* badge = ui::Child(root, "Badge", {-kWidth / 2 + 52, h / 2 - 30});
                badge->SetLocalRotation(-12);
                ui::AddImage(*badge, sprites::shop::SaleBadge, {116, 116}, HexColor("#E53950"));
                Text* badgeText = ui::Label(*badge, "Text", "", 26, palette::OnButton, {90, 70});
                badgeText->SetBold(true);
                cell->badge = badge;
                cell->badgeText = badgeText;
            }};
}

CommerceMethods& OfferCell::Commerce() const { return commerce ? *commerce : CommerceMethods::Instance(); }

void OfferCell::Setup(const OfferConfig& config, bool hideItemAmount) {
    offerConfig = &config;
    CommerceMethods& c = Commerce();
    c.StartOfferCountdown(config);
    if (c.HasUserService()) {
        auto& offers = c.Record().Offers;
        if (auto it = offers.find(config.id); it != offers.end()) offerData = it->second;
    }

    if (PurchaseButton* buy = purchaseButton.Get()) {
        buy->UpdateWallets = false;
        buy->commerce = commerce;
        if (config.itemToSell) buy->Setup(*config.itemToSell);
        purchased_ = buy->OnPurchaseComplete.Connect([this](bool success) { OnPurchase(success); });
    }

    counting_ = false;
    if (Text* s = subtitle.Get()) {
        if (!config.descriptionLoc) {
            s->Owner().SetActive(false);
        } else if (config.ShowDurationTime()) {
            localisedPrefix = config.descriptionLoc->key;
            counting_ = true;
            shownSecond_ = -1;
            ShowCountdown();
        } else {
            s->Owner().SetActive(true);
            ItemTexts::ShowEntry(*s, config.descriptionLoc->key, {}, config.descriptionLoc->table);
        }
    }
    if (Text* t = title.Get()) {
        if (config.titleLoc.Empty()) t->SetText(ItemTexts::kNotSet);
        else ItemTexts::ShowEntry(*t, config.titleLoc.key, {}, config.titleLoc.table);
    }
    if (GameObject* b = badge.Get()) {
        if (!config.badgeLoc) {
            b->SetActive(false);
        } else {
            b->SetActive(true);
            char percent[32];
            std::snprintf(percent, sizeof percent, "%g", static_cast<double>(config.percentageOff) * 100.0);
            if (Text* bt = badgeText.Get()) {
                bt->SetText(std::string(percent) + "%");
                ItemTexts::ShowEntry(*bt, config.badgeLoc->key, {percent}, config.badgeLoc->table);
            }
        }
    }

    for (const auto& h : offerCells)
        if (OfferCellItem* o = h.Get()) GetRuntime().Destroy(&o->Owner());
    offerCells.clear();
    auto place = [&](size_t slotIndex, const Item& item, int32_t multiplier) {
        if (slotIndex >= itemTransform.size() || !itemTransform[slotIndex]) return;
        GameObject* o = GetRuntime().Instantiate(offerItemCell, itemTransform[slotIndex].Get());
        auto* slot = o->GetComponent<OfferCellItem>();
        if (!slot) slot = o->AddComponent<OfferCellItem>();
        slot->Setup(item, hideItemAmount, multiplier);
        offerCells.emplace_back(slot);
    };
    if (!config.itemToSell) return;
    if (auto* bundle = dynamic_cast<const BundleItem*>(config.itemToSell)) {
        for (size_t i = 0; i < bundle->bundleItems.size(); ++i)
            if (bundle->bundleItems[i].item) place(i, *bundle->bundleItems[i].item, bundle->bundleItems[i].multiplier);
    } else {
        place(0, *config.itemToSell, 1);
    }
}

void OfferCell::OnPurchase(bool success) {
    if (!success || !offerConfig) return;
    Commerce().OfferPurchased(*offerConfig);
    std::vector<Handle<ItemView>> views;
    for (const auto& h : offerCells)
        if (OfferCellItem* o = h.Get())
            if (plimsy::ItemView* v = o->ItemView()) views.emplace_back(v);
    OnPurchaseComplete(views);
}

std::string OfferCell::FormatTimeLeft(DateTime end, DateTime now) {
    int64_t seconds = (end.Ticks() - now.Ticks()) / DateTime::kTicksPerSecond;
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

void OfferCell::ShowCountdown() {
    Text* s = countdown.Get();
    if (!s || !offerConfig || !offerConfig->descriptionLoc) return;
    const DateTime now = Clock::Now();
    const int64_t second = now.Ticks() / DateTime::kTicksPerSecond;
    if (second == shownSecond_) return;
    shownSecond_ = second;
    s->Owner().SetActive(true);
    const std::string left = FormatTimeLeft(offerData.endDate, now);
    if (s->GetText().empty()) s->SetText(left);
    ItemTexts::ShowEntry(*s, localisedPrefix, {left}, offerConfig->descriptionLoc->table);
}

void OfferCell::Update() {
    if (counting_) ShowCountdown();
}

}  // namespace plimsy
