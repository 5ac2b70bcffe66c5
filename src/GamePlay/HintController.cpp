#include "HintController.h"

#include "GameController.h"
#include "GameGrid.h"
#include "modes/GameMethods.h"
#include "HintEffect.h"
#include "LevelGeneration/LevelDefinition.h"
#include "TileActive.h"
#include "state/UserMethods.h"
#include "economy/CommerceMethods.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "analytics/EventManager.h"
#include "state/DeviceKeyNames.h"
#include "state/RemoteConfigs.h"

namespace plimsy {

namespace {
// The shop's word for a price of nothing, so the hint button says it in the player's language.
constexpr const char* kFreeTable = "Shop";
constexpr const char* kFreeKey = "PRICE_FREE";
}  // namespace

HintController* HintController::Create(GameObject& parent, HintKind kind, Vec2 position, const Item* item,
                                       GameGrid* grid, GameController* controller, const PicturePlacer& placePicture) {
    Runtime& rt = parent.GetRuntime();
    GameObject* root = rt.CreateObject(kind == HintKind::ShowOneTile ? "HintShowOneTile" : "HintNextLetter", &parent);
    root->SetLocalPosition(position);
    root->AddComponent<Image>("ui/button_round")->SetSize({kButtonSize, kButtonSize});
    auto* button = root->AddComponent<Button>();
    GameObject* icon = rt.CreateObject("Icon", root);
    // The board's tile ink keeps the marks readable on the white disc.
    const Color ink{0x39 / 255.f, 0x49 / 255.f, 0xAB / 255.f, 1};
    if (placePicture && item) {
        placePicture(*icon, *item);
        // The same hint on both buttons; the next-letter one says which letter it adds.
        if (kind == HintKind::NextLetter) {
            GameObject* chip = rt.CreateObject("LetterChip", root);
            chip->SetLocalPosition({-40, -36});
            chip->AddComponent<Image>("board/count_badge")->SetSize({54, 54});
            auto* mark = chip->AddComponent<Text>("A+", 24);
            mark->SetSize({54, 54});
            mark->SetBold(true);
        }
    } else {
        icon->SetLocalPosition({0, 8});
        auto* letter = icon->AddComponent<Text>(kind == HintKind::ShowOneTile ? "?" : "A+", 52);
        letter->SetSize({120, 70});
        letter->SetBold(true);
        letter->SetColor(ink);
    }
    GameObject* price = rt.CreateObject("PriceTag", root);
    price->SetLocalPosition({0, -82});
    auto* priceText = price->AddComponent<Text>("", 30);
    priceText->SetSize({180, 40});
    priceText->SetColor(Color{0x2C / 255.f, 0x35 / 255.f, 0x70 / 255.f, 1});
    priceText->SetBold(true);
    GameObject* count = rt.CreateObject("WalletAmount", root);
    count->SetLocalPosition({48, 48});
    // On a badge like the bag's: a bare white number vanished against the sky and the hills.
    count->AddComponent<Image>("board/count_badge")->SetSize({56, 56});
    auto* countText = count->AddComponent<Text>("", 30);
    countText->SetSize({56, 56});
    countText->SetBold(true);

    auto* hint = root->AddComponent<HintController>();
    hint->kind = kind;
    hint->hintItem = item;
    hint->button = button;
    hint->priceTag = priceText;
    hint->walletAmount = countText;
    hint->gameGrid = grid;
    hint->gameController = controller;
    hint->itemTransform = icon;
    return hint;
}

CommerceMethods& HintController::Commerce() { return commerce ? *commerce : CommerceMethods::Instance(); }

void HintController::Start() {
    freeTextChanged_ = LocalizedString(kFreeTable, kFreeKey).Subscribe([this](const std::string& text) {
        if (text.empty()) return;
        freeText_ = text;
        if (free_ && priceTag) priceTag->SetText(freeText_);
    });
    if (kind == HintKind::NextLetter || (gameController && gameController->LevelLoaded)) {
        Ready();
    } else {
        StartCoroutine(WaitForLevel());
    }
}

Task HintController::WaitForLevel() {
    while (!gameController || !gameController->LevelLoaded) co_await NextFrame{};
    Ready();
}

void HintController::Ready() {
    if (ready_) return;
    ready_ = true;
    ShowPrice();
    wallet_ = &Commerce().GetWallet(hintWalletCurrency);
    walletChanged_ = wallet_->OnWalletChanged.Connect(
        [this](int32_t amount, bool animate) { OnWalletChanged(amount, animate); });
    OnWalletChanged(wallet_->Amount(), false);
    if (button) clicked_ = button->OnClick.Connect([this] { OnClick(); });
    if (gameGrid && kind == HintKind::ShowOneTile) {
        auto check = [this] {
            GameMode::LevelPtr level = gameController ? gameController->CurrentLevel() : nullptr;
            if (level && GetNextTileOfWords(*gameGrid, *level).empty()) DisableButton();
        };
        gridFinished_ = gameGrid->OnGridSetupFinished.Connect(check);
        if (gameGrid->SetupFinished()) check();
    }
    if (kind == HintKind::ShowOneTile && gameController) {
        GameMode::LevelPtr level = gameController->CurrentLevel();
        const int32_t tutorialLevel = RemoteConfigs::GetInteger(RemoteConfigs::HintTutorialOnLevel);
        const bool paid = !level || level->Id < tutorialLevel || UserMethods::Instance().State().HintsUsed != 0;
        if (!paid) MakeNextPurchaseFree();
    }
}

void HintController::ShowPrice() {
    if (priceTag && hintItem) priceTag->SetText(std::to_string(hintItem->DefaultPrice()));
}

void HintController::OnWalletChanged(int32_t newAmount, bool) {
    if (walletAmount) {
        const std::string shown = std::to_string(newAmount);
        walletAmount->SetText(shown);
        // Three digits and more still sit inside the round badge.
        walletAmount->SetFontSize(shown.size() <= 2 ? 30.f : shown.size() == 3 ? 22.f : 17.f);
        walletAmount->Owner().SetActive(newAmount > 0);
    }
    // The free text stays visible whatever the wallet holds: the next hint costs nothing.
    if (priceTag) priceTag->Owner().SetActive(newAmount <= 0 || free_);
}

void HintController::MakeNextPurchaseFree() {
    free_ = true;
    if (priceTag) {
        priceTag->SetText(freeText_);
        priceTag->Owner().SetActive(true);
    }
}

// One free hint per level: the flag is cleared with the price shown again.
void HintController::ResetNextFree() {
    free_ = false;
    ShowPrice();
    if (wallet_) OnWalletChanged(wallet_->Amount(), false);
}

void HintController::DisableButton() {
    disabled_ = true;
    if (button) button->SetInteractable(false);
    walletChanged_.Disconnect();
    clicked_.Disconnect();
}

void HintController::OnDestroy() { walletChanged_.Disconnect(); }

std::vector<TileActive*> HintController::GetNextTileOfWords(const GameGrid& grid, const LevelDefinition& level) {
    std::vector<TileActive*> tiles;
    for (const Sequence& sequence : level.sequences) {
        for (const GridPosition& p : sequence.positions) {
            TileActive* tile = grid.ActiveGrid(p.x, p.y);
            if (!tile || tile->IsLocked() || tile->IsStartTile() || tile->IsHinted()) continue;
            tiles.push_back(tile);
            break;
        }
    }
    return tiles;
}

TileActive* HintController::GetStartTileForTile(const GameGrid& grid, const LevelDefinition& level,
                                                const TileActive& tile) {
    const GridPosition position = tile.Position();
    for (const Sequence& sequence : level.sequences) {
        for (const GridPosition& p : sequence.positions) {
            if (p == position && !sequence.positions.empty())
                return grid.ActiveGrid(sequence.positions[0].x, sequence.positions[0].y);
        }
    }
    return nullptr;
}

std::vector<TileActive*> HintController::GetFreePositions(const GameGrid& grid) {
    std::vector<TileActive*> tiles;
    int32_t width = 0, height = 0;
    for (TileActive* t : grid.ActiveTiles()) {
        width = std::max(width, t->Position().x + 1);
        height = std::max(height, t->Position().y + 1);
    }
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            TileActive* tile = grid.ActiveGrid(x, y);
            if (tile && !tile->IsLocked() && !tile->IsHinted() && !tile->IsStartTile()) tiles.push_back(tile);
        }
    }
    return tiles;
}

void HintController::OnClick() {
    if (disabled_ || !gameGrid || !gameController || !hintItem) return;
    GameMode::LevelPtr level = gameController->CurrentLevel();
    if (!level) return;
    const std::vector<TileActive*> candidates = GetNextTileOfWords(*gameGrid, *level);
    if (candidates.empty()) return;
    TileActive* selected = candidates[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(candidates.size())))];

    if (kind == HintKind::ShowOneTile && free_) {
        EventManager::EventUsedFreeHintTutorial();
        ActivateHintEffect(*selected, *level);
        if (GetFreePositions(*gameGrid).empty()) DisableButton();
        ResetNextFree();
        return;
    }

    CommerceMethods& shop = Commerce();
    const CurrencyWallet& hints = shop.GetWallet(hintWalletCurrency);
    if (hints.Amount() > 0 && shop.CanAffordItem(*hintItem, hintWalletCurrency)) {
        shop.PurchaseItem(*hintItem, hintWalletCurrency, 1, true);
    } else if (shop.CanAffordItem(*hintItem)) {
        if (explainFirstPaidHint && !DeviceKeyNames::HintGemsExplained.IsDone(DeviceKeys::Get())) {
            Handle<HintController> self(this);
            explainFirstPaidHint(hintItem->DefaultPrice(), [self] {
                if (self) self->BuyAfterExplanation();
            });
            return;
        }
        shop.PurchaseItem(*hintItem, 1, true);
    } else {
        Log::Info("Not enough hints or gems for a hint");
        if (openShop) openShop();
        return;
    }
    ActivateHintEffect(*selected, *level);
    if (kind == HintKind::NextLetter ? candidates.size() <= 1 : GetFreePositions(*gameGrid).empty()) DisableButton();
}

void HintController::BuyAfterExplanation() {
    DeviceKeyNames::HintGemsExplained.MarkDone(DeviceKeys::Get());
    if (auto error = DeviceKeys::Get().Save()) Log::Error("Could not save the device keys: " + *error);
    // The board may have changed while the player read: choose and pay as for any tap.
    OnClick();
}

void HintController::ActivateHintEffect(TileActive& selected, const LevelDefinition& level) {
    Log::Info("Activate hint effect");
    ++reveals_;
    GameMethods& methods = GameMethods::Instance();
    selected.ShowHint(true);
    methods.HintActivated(gameController->CurrentGameState(), level, gameController->GetGameModeType(),
                          selected.GetTile());
    if (kind == HintKind::ShowOneTile) gameGrid->HintTile(&selected);
    HintEffect::Fly(Owner(), selected, kind == HintKind::NextLetter);
    // Hints never pick a start tile, so the second letter brings the first with it.
    if (selected.GetTile().OrderInSequence == 1) {
        if (TileActive* start = GetStartTileForTile(*gameGrid, level, selected); start && !start->IsHinted()) {
            start->ShowHint(true);
            methods.HintActivated(gameController->CurrentGameState(), level, gameController->GetGameModeType(),
                                  start->GetTile());
        }
    }
}

}  // namespace plimsy
