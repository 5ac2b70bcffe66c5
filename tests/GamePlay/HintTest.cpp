#include <algorithm>

#include <gtest/gtest.h>

#include "../economy/EconomyTestSupport.h"
#include "BoardFixture.h"
#include "GamePlay/HintController.h"
#include "platform/KeyValueStore.h"
#include "state/DeviceKeyNames.h"
#include "state/UserMethods.h"
#include "runtime/Button.h"
#include "runtime/Text.h"

namespace plimsy::test {
namespace {

class HintTest : public BoardTest {
protected:
    HintController* MakeHint(CommerceFixture& shop, HintKind kind = HintKind::NextLetter) {
        GameObject* root = app->Rt().CreateObject("Hints", &board.controller->Owner());
        HintController* hint = HintController::Create(*root, kind, {0, -480}, &shop.Get(ItemCatalogue::kHintItem),
                                                      board.grid, board.controller);
        hint->commerce = &shop.commerce;
        hint->openShop = [this] { ++shopOpened; };
        app->Frame();
        app->Frame();
        return hint;
    }
    std::vector<GridPosition> HintedPositions() const {
        std::vector<GridPosition> out;
        for (TileActive* t : board.grid->ActiveTiles())
            if (t->IsHinted()) out.push_back(t->Position());
        return out;
    }
    int shopOpened = 0;
};

struct PaymentCase {
    int32_t gems, hints;
    int32_t gemsAfter, hintsAfter;
    bool revealed;
};

TEST_F(HintTest, PaysFromTheHintWalletFirstThenGemsAndChangesNothingWhenNeitherCan) {
    const PaymentCase cases[] = {
        {0, 2, 0, 1, true},      // one hint from the wallet
        {100, 0, 50, 0, true},   // gems at the default price
        {0, 2, 0, 1, true},      // one hint from the wallet
        {100, 2, 100, 1, true},  // the wallet before the gems
        {49, 0, 49, 0, false},   // nothing affordable
    };
    for (const PaymentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gems << " gems, " << c.hints << " hints");
        board = GameBoard{};  // the last round's board is gone with its app
        StartBoard();
        CommerceFixture shop(c.gems, c.hints);
        shopOpened = 0;
        HintController* hint = MakeHint(shop);
        const int32_t usedBefore = UserMethods::Instance().State().HintsUsed;
        hint->button->Click();
        EXPECT_EQ(shop.commerce.GemWallet().Amount(), c.gemsAfter);
        EXPECT_EQ(shop.commerce.OneTileHintWallet().Amount(), c.hintsAfter);
        EXPECT_EQ(shopOpened, c.revealed ? 0 : 1);
        // A first hint on a word shows its first two letters.
        EXPECT_EQ(HintedPositions().size(), c.revealed ? 2u : 0u);
        EXPECT_EQ(Core().HintedTiles.size(), c.revealed ? 2u : 0u);
        EXPECT_EQ(UserMethods::Instance().State().HintsUsed, usedBefore + (c.revealed ? 1 : 0));
        app.reset();
        Core().HintedTiles.clear();
    }
}

TEST_F(HintTest, RevealsOnlyUnfoundWordsAndLaterHintsOneLetterEach) {
    StartBoard();
    Trace({{0, 3}, {0, 2}, {0, 1}});  // "dog" found: only "Cart" is left
    CommerceFixture shop(1000, 0);
    HintController* next = MakeHint(shop, HintKind::NextLetter);
    HintController* one = MakeHint(shop, HintKind::ShowOneTile);
    EXPECT_EQ(HintController::GetNextTileOfWords(*board.grid, *board.controller->CurrentLevel()).size(), 1u);

    // The next-letter button gives up once it had a single candidate.
    next->OnClick();
    EXPECT_EQ(HintedPositions(), (std::vector<GridPosition>{{0, 0}, {1, 0}}));
    EXPECT_TRUE(next->Disabled());
    EXPECT_FALSE(next->button->Interactable());

    const int32_t used = UserMethods::Instance().State().HintsUsed;
    one->OnClick();
    EXPECT_EQ(HintedPositions(), (std::vector<GridPosition>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(UserMethods::Instance().State().HintsUsed, used);  // counted per word, not per letter
    EXPECT_EQ(board.grid->ActiveGrid(2, 0)->hintIndicator->GetText(), "3");
    EXPECT_FALSE(one->Disabled());
    one->OnClick();  // the board's last free tile
    EXPECT_TRUE(one->Disabled());
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 850);
    one->OnClick();
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 850);
}

TEST_F(HintTest, ButtonShowsThePriceOrTheHintCount) {
    StartBoard();
    CommerceFixture shop(100, 0);
    HintController* hint = MakeHint(shop);
    EXPECT_EQ(hint->priceTag->GetText(), "50");
    EXPECT_TRUE(hint->priceTag->Owner().ActiveSelf());
    EXPECT_FALSE(hint->walletAmount->Owner().ActiveSelf());
    shop.commerce.OneTileHintWallet().Set(3);
    shop.commerce.UpdateWalletIndicators(CurrencyTypes::HintOneTile);
    EXPECT_EQ(hint->walletAmount->GetText(), "3");
    EXPECT_TRUE(hint->walletAmount->Owner().ActiveSelf());
    EXPECT_FALSE(hint->priceTag->Owner().ActiveSelf());
}

TEST_F(HintTest, TutorialLevelGivesOneFreeHint) {
    mode = std::shared_ptr<GameMode>(MakeMode({BoardLevel(12)}, {{MakeTemplate(4, 4), MakeTemplate(4, 4)}}));
    StartBoard();
    UserMethods::Instance().State().HintsUsed = 0;
    CommerceFixture shop(100, 0);
    HintController* hint = MakeHint(shop, HintKind::ShowOneTile);
    ASSERT_TRUE(hint->IsFree());
    EXPECT_EQ(hint->priceTag->GetText(), "Free");
    hint->OnClick();
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 100);
    EXPECT_EQ(HintedPositions().size(), 2u);
    EXPECT_FALSE(hint->IsFree());
    hint->OnClick();
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 50);
}

TEST_F(HintTest, TheFirstHintPaidInGemsIsExplainedAndBoughtOnlyOnceConfirmed) {
    StartBoard();
    CommerceFixture shop(300, 0);
    HintController* hint = MakeHint(shop);
    int asked = 0;
    int32_t priceAsked = 0;
    std::function<void()> buy;
    hint->explainFirstPaidHint = [&](int32_t price, std::function<void()> confirm) {
        ++asked;
        priceAsked = price;
        buy = std::move(confirm);
    };

    // Declined: nothing paid, nothing shown, and the next paid hint asks again.
    hint->OnClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(priceAsked, 50);
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 300);
    EXPECT_TRUE(HintedPositions().empty());
    buy = nullptr;
    hint->OnClick();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 300);

    // Confirmed: that hint is bought and shown, once.
    ASSERT_TRUE(buy);
    buy();
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 250);
    EXPECT_EQ(HintedPositions().size(), 2u);
    EXPECT_TRUE(DeviceKeyNames::HintGemsExplained.IsDone(DeviceKeys::Get()));

    // From then on gems pay at once, on this button and on the next level's.
    hint->OnClick();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 200);
    HintController* other = MakeHint(shop, HintKind::ShowOneTile);
    other->explainFirstPaidHint = hint->explainFirstPaidHint;
    other->OnClick();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 150);
}

TEST_F(HintTest, HintsFromTheWalletOrUnaffordableAreNeverExplained) {
    const PaymentCase cases[] = {
        {300, 2, 300, 1, true},  // paid from the hint wallet
        {20, 0, 20, 0, false},   // the shop opens instead
    };
    for (const PaymentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gems << " gems, " << c.hints << " hints");
        board = GameBoard{};
        StartBoard();
        CommerceFixture shop(c.gems, c.hints);
        shopOpened = 0;
        HintController* hint = MakeHint(shop);
        int asked = 0;
        hint->explainFirstPaidHint = [&](int32_t, std::function<void()>) { ++asked; };
        hint->OnClick();
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(shop.commerce.GemWallet().Amount(), c.gemsAfter);
        EXPECT_EQ(shop.commerce.OneTileHintWallet().Amount(), c.hintsAfter);
        EXPECT_EQ(shopOpened, c.revealed ? 0 : 1);
        app.reset();
        Core().HintedTiles.clear();
    }
}

}  // namespace
}  // namespace plimsy::test
