// A hint button beside the board: a tap reveals one letter of a word not yet found, paid from
// the one-tile-hint wallet while it holds hints, else at the hint item's default price. Two
// kinds share the design: ShowOneTile (the button the tutorial points at, with a free first
// hint and the board's hint highlight) and NextLetter (no free hint, no highlight).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "economy/EconomyTypes.h"
#include "platform/Math2D.h"
#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class Button;
class CommerceMethods;
class CurrencyWallet;
class GameController;
class GameGrid;
class GameObject;
class Item;
class Text;
class TileActive;
class LevelDefinition;

enum class HintKind { ShowOneTile, NextLetter };

class HintController : public Component {
public:
    // The row of hint buttons under the board: centres at (-kRowX, kRowY) and (kRowX, kRowY).
    static constexpr float kButtonSize = 130;
    static constexpr float kRowX = 110;
    static constexpr float kRowY = -480;
    HintKind kind = HintKind::ShowOneTile;
    const Item* hintItem = nullptr;
    CurrencyTypes hintWalletCurrency = CurrencyTypes::HintOneTile;
    // Null: the process-wide commerce.
    CommerceMethods* commerce = nullptr;
    Button* button = nullptr;
    Text* priceTag = nullptr;
    Text* walletAmount = nullptr;
    GameGrid* gameGrid = nullptr;
    GameController* gameController = nullptr;
    // Runs when neither the hint wallet nor the gems can pay (the shell opens the shop). Empty:
    // the tap only logs.
    std::function<void()> openShop;
    // Runs instead of the first hint that would be paid in gems, with its price: the shell says
    // what a hint does and what it costs. Only `buy` pays and reveals; once it has run, later
    // hints are bought at once. Empty: hints are bought without asking.
    std::function<void(int32_t price, std::function<void()> buy)> explainFirstPaidHint;
    // Where the item's picture sits on the button.
    GameObject* itemTransform = nullptr;

    // Places the hint item's picture under the button's item transform.
    using PicturePlacer = std::function<void(GameObject& itemTransform, const Item& item)>;

    // Builds a button under parent at a local position with this component on it. Without a
    // picture placer the button shows a letter mark instead of the item's picture.
    static HintController* Create(GameObject& parent, HintKind kind, Vec2 position, const Item* item, GameGrid* grid,
                                  GameController* controller, const PicturePlacer& placePicture = {});

    // The first tile of each unfound word, in the level's word order, that is neither a start
    // tile nor hinted already; at most one per word.
    static std::vector<TileActive*> GetNextTileOfWords(const GameGrid& grid, const LevelDefinition& level);
    static TileActive* GetStartTileForTile(const GameGrid& grid, const LevelDefinition& level, const TileActive& tile);
    // Every tile, column by column, that is not locked, not hinted and not a start tile.
    static std::vector<TileActive*> GetFreePositions(const GameGrid& grid);

    void OnClick();
    void DisableButton();
    void MakeNextPurchaseFree();
    void ResetNextFree();
    bool IsFree() const { return free_; }
    bool Disabled() const { return disabled_; }
    int32_t Reveals() const { return reveals_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Task WaitForLevel();
    void Ready();
    void OnWalletChanged(int32_t newAmount, bool animate);
    void ShowPrice();
    void ActivateHintEffect(TileActive& selected, const LevelDefinition& level);
    void BuyAfterExplanation();
    CommerceMethods& Commerce();

    CurrencyWallet* wallet_ = nullptr;
    ScopedConnection walletChanged_;
    ScopedConnection freeTextChanged_;
    std::string freeText_ = "Free";  // until the tables answer, and in tests without them
    ScopedConnection clicked_;
    ScopedConnection gridFinished_;
    bool free_ = false;
    bool disabled_ = false;
    bool ready_ = false;
    int32_t reveals_ = 0;
};

}  // namespace plimsy
