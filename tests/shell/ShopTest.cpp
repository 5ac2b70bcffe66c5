// The shop screens over the shipped catalogue: how received items leave the screen (flying gems,
// bundles that wait for a tap), what the wallet indicator shows while they arrive, purchases
// from the shop's cells, and the free-gems video offered when the shop closes without a sale.
#include <gtest/gtest.h>

#include <memory>

#include "../economy/EconomyTestSupport.h"
#include "../state/StateTestSupport.h"
#include "LayoutRects.h"
#include "ShellTestUtil.h"
#include "runtime/RectClip.h"
#include "engagement/AdMediationManager.h"
#include "engagement/FreeGemsVideoOffer.h"
#include "modes/GameMethods.h"
#include "platform/Store.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Text.h"
#include "shell/AlertPopup.h"
#include "shell/PopupManager.h"
#include "shell/ShellScenes.h"
#include "services/local/TestStore.h"
#include "shell/ads/AdScreens.h"
#include "shell/ads/AdServices.h"
#include "shell/ads/FreeGemsVideoPopup.h"
#include "shell/shop/ClaimPopup.h"
#include "shell/shop/GemPackCell.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/OfferCell.h"
#include "shell/shop/OfferCellItem.h"
#include "shell/shop/PurchaseButton.h"
#include "shell/shop/ShopPopup.h"
#include "shell/shop/ShopScreens.h"
#include "shell/shop/ShopServices.h"
#include "shell/shop/TestStorePopup.h"
#include "shell/shop/WalletIndicator.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"

namespace plimsy::testing {
namespace {

TEST(ItemViewCurrencyDeposit, FlyingIconCountFollowsTheAmount) {
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 10},    {25, 10},   {26, 15},   {499, 15},  {500, 10},  {501, 20},    {999, 20},
        {1000, 10}, {1001, 25}, {1999, 25}, {2000, 10}, {2001, 35}, {100000, 35},
    };
    for (auto [amount, icons] : cases) EXPECT_EQ(ItemViewCurrencyDeposit::GetAnimationCount(amount), icons) << amount;
}

class ShopScreensTest : public ShellTest {
protected:
    void SetUp() override {
        Give(0);
        PopupTemplates::Register(std::string(ClaimPopup::kTemplateName), ClaimPopup::MakeTemplate());
        PopupTemplates::Register(std::string(ShopPopup::kTemplateName), ShopPopup::MakeTemplate());
        PopupTemplates::Register(std::string(FreeGemsVideoPopup::kTemplateName), FreeGemsVideoPopup::MakeTemplate());
        ShopScreens::AddTriggers(context.popups);
        const auto& items = test::Shipped();
        auto catalogue = std::shared_ptr<const ItemCatalogue>(&items, [](const ItemCatalogue*) {});
        auto offers = std::make_unique<OfferCatalogue>(OfferCatalogue::LoadShipped(items));
        // The test store answers as the tester in its dialog would: choice, when set, at once.
        store = std::make_shared<TestStore>(std::vector<StoreProduct>{{"gems_100", "$0.99"}}, folder.Path(),
                                            [this](const StoreProduct&, std::function<void(TestStoreChoice)> answer) {
                                                ++storeAsked;
                                                answer(storeChoice);
                                            });
        if (withStore) session_->Get<InstalledService<IStore>>().Exchange(store);
        ShopServices::Install(std::make_unique<ShopServices>(
            catalogue, std::move(offers),
            std::vector<GemPackEntry>{{items.FindAs<DepositItem>("gem_pack_small"), "gems_100", "$0.99"},
                                      {items.FindAs<DepositItem>("gem_pack_large"), "gems_1200", "$7.99"}},
            CommerceMethods::Instance(), user));
        Rt().Scenes().RegisterScene("ShopScene", [this](Scene& scene) {
            SceneScaffold s = ShellScenes::BuildScaffold(scene, context, "ShopScene");
            stage = scene.CreateObject("Stage");
            s.container->InjectScene(scene);
        });
        Rt().Scenes().LoadScene("ShopScene");
        app.Frame();
        manager = Resolve<PopupManager>();
        ASSERT_NE(manager, nullptr);
    }

    // A fresh record with this balance behind the session's commerce.
    void Give(int32_t gems) {
        user->state = {};
        user->state.GemWalletAmount = gems;
        CommerceMethods::Instance().Attach(user, &Item("welcome_gems"));
        CommerceMethods::Instance().SetupWallets();
    }
    CommerceMethods& Commerce() { return CommerceMethods::Instance(); }
    int32_t Gems() { return Commerce().GemWallet().Amount(); }
    const plimsy::Item& Item(const char* name) { return test::Shipped().Get(name); }
    // Granted as reward screens do: the balance changes, no indicator hears of it.
    void Grant(const plimsy::Item& item, int32_t amount) { Commerce().PurchaseItem(item, amount, false); }

    ClaimPopup* ShowClaim(std::vector<Handle<ItemView>> views, WalletIndicator* indicator = nullptr) {
        auto parameters = std::make_shared<ClaimPopupParameters>();
        parameters->itemViews = std::move(views);
        parameters->WalletIndicator = indicator;
        return dynamic_cast<ClaimPopup*>(manager->ShowPopup(context.popups.Find(ClaimPopup::kTriggerName), parameters));
    }
    std::string Top() {
        auto top = manager->CurrentlyActivePopup();
        return top.popup ? top.popup->Owner().Name() : std::string();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            app.Frame();
        }
        return done();
    }
    // The claim popup's reward line as "amount picture" per reward.
    static std::string Rewards(const ClaimPopup& popup) {
        std::string line;
        for (size_t i = 0; i < popup.rewardTexts.size(); ++i) {
            if (!line.empty()) line += ", ";
            line += popup.rewardTexts[i]->GetText();
            if (const Image* icon = popup.rewardIcons[i].Get()) line += " " + icon->Sprite();
        }
        return line;
    }
    int FlyingIcons() {
        int n = 0;
        for (Image* image : Rt().FindObjectsOfType<Image>()) n += image->Owner().Name() == "FlyingGem";
        return n;
    }

    // Every text the shop shows, for what a player reads there.
    std::vector<std::string> ShopTexts() {
        std::vector<std::string> texts;
        if (auto* shop = Rt().FindObjectOfType<ShopPopup>())
            for (Text* t : Rt().FindObjectsOfType<Text>())
                if (t->Owner().ActiveInHierarchy() && t->Owner().IsDescendantOf(&shop->Owner()))
                    texts.push_back(t->GetText());
        return texts;
    }

    bool withStore = true;
    test::ScratchFolder folder;
    std::shared_ptr<TestStore> store;
    TestStoreChoice storeChoice = TestStoreChoice::Buy;
    int storeAsked = 0;
    std::shared_ptr<test::FakeUser> user = std::make_shared<test::FakeUser>();
    PopupManager* manager = nullptr;
    GameObject* stage = nullptr;
};

TEST_F(ShopScreensTest, DepositClaimCountsUpFromTheOldBalanceAndClosesByItself) {
    Give(250);
    Grant(Item("reward_gems"), 50);
    ASSERT_EQ(Gems(), 300);
    ItemView* view = InstantiateItem(Item("reward_gems"), *stage);
    view->SetMultiplier(50);
    ClaimPopup* popup = ShowClaim({view});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Rewards(*popup), "+50 shop/gem");  // the amount and what it is, not only "You got"
    app.Advance(0.2);
    WalletIndicator* own = popup->ActiveIndicator();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->currentValue, 250);
    EXPECT_EQ(own->text->GetText(), "250");
    EXPECT_EQ(FlyingIcons(), 15);

    // Nothing lands before the fade and the wait: the number holds until the first icon arrives.
    app.Advance(0.7);
    EXPECT_EQ(own->currentValue, 250);
    ASSERT_TRUE(RunUntil([&] { return own->currentValue == 300; }, 4));
    ASSERT_TRUE(RunUntil([&] { return Top() != "ClaimPopup"; }, 4));
    EXPECT_EQ(FlyingIcons(), 0);
}

// A view that never reports would hold its claim popup open for ever.
TEST_F(ShopScreensTest, EveryLeavingAnimationReportsOnceAndInTime) {
    for (const char* name : {"reward_gems", "reward_hints", "remove_ads", "daily_badge_jan", "hint_one_tile", "gem"}) {
        SCOPED_TRACE(name);
        ItemView* view = InstantiateItem(Item(name), *stage);
        int done = 0;
        view->ActivatePurchaseAnimation(nullptr, {}, [&] { ++done; });
        EXPECT_TRUE(RunUntil([&] { return done > 0; }, 4));
        app.Advance(1);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(ShopScreensTest, TheHintItemGrowsInTheMiddleAndSparklesBeforeItGoes) {
    stage->SetLocalPosition({-200, -400});
    auto* view = dynamic_cast<HintItemView*>(InstantiateItem(Item("hint_one_tile"), *stage));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->particles);
    int done = 0;
    view->ActivatePurchaseAnimation(nullptr, {}, [&] { ++done; });
    app.Advance(0.6);
    EXPECT_NEAR(view->Owner().WorldPosition().x, 0, 1);
    EXPECT_NEAR(view->Owner().WorldPosition().y, 0, 1);
    EXPECT_NEAR(view->Owner().LocalScale().x, 3, 0.01);
    EXPECT_TRUE(view->particles->Owner().ActiveSelf());
    // It stays big for a good look, then shrinks away and reports.
    app.Advance(2);
    EXPECT_NEAR(view->Owner().LocalScale().x, 3, 0.01);
    EXPECT_EQ(done, 0);
    app.Advance(1);
    EXPECT_NEAR(view->Owner().LocalScale().x, 0, 0.01);
    EXPECT_EQ(done, 1);
}

TEST_F(ShopScreensTest, BundleWaitsForATapAndASecondTapStartsNothingMore) {
    Give(10);
    const plimsy::Item& bundle = Item("daily_reward_week_1");  // 25 gems and a hint
    Grant(bundle, 1);
    ASSERT_EQ(Gems(), 35);
    auto* view = dynamic_cast<ItemViewBundle*>(InstantiateItem(bundle, *stage));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TotalAmount, 25);  // the gems that will arrive, whatever else the bundle holds
    ClaimPopup* popup = ShowClaim({view});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Rewards(*popup), "+25 shop/gem, +1 shop/hint");  // every content, before the box opens

    app.Advance(6);  // opened and laid out, then waiting
    EXPECT_TRUE(view->animationDone);
    EXPECT_EQ(view->bundleCells.size(), 2u);
    EXPECT_EQ(Top(), "ClaimPopup");
    EXPECT_EQ(FlyingIcons(), 0);
    EXPECT_EQ(popup->ActiveIndicator()->currentValue, 10);

    popup->OnBackgroundClick();
    popup->OnBackgroundClick();
    // The view goes with the popup once it closes.
    EXPECT_TRUE(view->alreadyClicked);
    int most = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            most = std::max(most, FlyingIcons());
            return Top() != "ClaimPopup";
        },
        6));
    EXPECT_EQ(most, 10);  // one flight of 25 gems, not two
}

TEST_F(ShopScreensTest, WalletIndicatorShowsItsOwnNumberAndCountsToTheWallet) {
    Give(300);
    WalletIndicator* w = ShopScreens::AddWalletIndicator(*stage, {0, 0});
    w->DeductValue(50);
    app.Frame();
    app.Frame();
    ASSERT_TRUE(w->Ready());
    EXPECT_EQ(w->text->GetText(), "250");

    // Counting shows whole numbers on the way, never past the target, and ends on it.
    w->AnimateToRealValue(1);
    int32_t previous = w->currentValue;
    for (int i = 0; i < 70; ++i) {
        app.Frame();
        EXPECT_GE(w->currentValue, previous);
        EXPECT_LE(w->currentValue, 300);
        previous = w->currentValue;
    }
    EXPECT_EQ(w->text->GetText(), "300");

    // A change announced without animation shows at once; an animated one counts.
    Commerce().PurchaseItem(Item("reward_gems"), 20, true);
    EXPECT_TRUE(w->Counting());
    app.Advance(0.6);
    EXPECT_EQ(w->currentValue, 320);
    Commerce().UpdateWalletIndicators(CurrencyTypes::Gem);
    EXPECT_EQ(w->currentValue, 320);
    w->UpdateText(5, false);
    EXPECT_EQ(w->text->GetText(), "5");
}

TEST_F(ShopScreensTest, SaleBadgeLightsForAnUnseenOfferAndOpeningTheShopClearsIt) {
    Give(0);
    ShopServices::Current()->Offers().TryTriggerOffer();
    WalletIndicator* w = ShopScreens::AddWalletIndicator(*stage, {0, 0});
    app.Advance(0.1);
    ASSERT_TRUE(w->saleBadge);
    EXPECT_TRUE(w->saleBadge->ActiveSelf());

    w->OpenShop();
    EXPECT_FALSE(w->saleBadge->ActiveSelf());
    EXPECT_EQ(Top(), "ShopPopup");
    for (const auto& [id, record] : user->state.Offers) EXPECT_TRUE(record.badgeShown) << id;
    EXPECT_FALSE(ShopServices::Current()->Offers().CanShowOfferBadge());
}

TEST_F(ShopScreensTest, UnaffordablePurchaseChangesNothingAndOpensNoClaim) {
    Give(100);
    manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName));
    app.Advance(0.5);
    auto cells = Rt().FindObjectsOfType<OfferCell>();
    ASSERT_FALSE(cells.empty());
    OfferCell* hints = nullptr;
    for (OfferCell* c : cells)
        if (c->offerConfig && c->offerConfig->id == "hint_bundle_weekly") hints = c;
    ASSERT_NE(hints, nullptr);
    std::vector<bool> outcomes;
    ScopedConnection seen = hints->purchaseButton->OnPurchaseComplete.Connect([&](bool ok) { outcomes.push_back(ok); });
    const UserState before = user->state;
    const int saves = user->saves;

    hints->purchaseButton->OnClickPurchase();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(Gems(), 100);
    EXPECT_EQ(user->saves, saves);
    EXPECT_EQ(user->state.Offers.at("hint_bundle_weekly").purchased, before.Offers.at("hint_bundle_weekly").purchased);
    app.Advance(0.5);
    EXPECT_EQ(Top(), "ShopPopup");
}

TEST_F(ShopScreensTest, BuyingAGemPackShowsTheClaimAndItsCloseAlsoClosesTheShop) {
    Give(40);
    auto* shop = dynamic_cast<ShopPopup*>(manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName)));
    ASSERT_NE(shop, nullptr);
    app.Advance(0.5);
    ASSERT_EQ(shop->GemPackCellCount(), 1u);  // the store does not sell the large pack
    auto* pack = Rt().FindObjectOfType<GemPackCell>();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->purchaseButton->buyText->GetText(), "$0.99");

    pack->purchaseButton->OnClickPurchase();
    EXPECT_EQ(storeAsked, 1);
    EXPECT_EQ(Gems(), 140);
    EXPECT_EQ(user->state.GrantedPurchases.size(), 1u);
    EXPECT_TRUE(store->UnfinishedPurchases().empty());
    app.Frame();
    EXPECT_EQ(Top(), "ClaimPopup");
    EXPECT_EQ(shop->walletIndicator->currentValue, 40);  // the pack's gems are still to land
    ASSERT_TRUE(RunUntil([&] { return !manager->IsShowingPopup(); }, 8));
    EXPECT_EQ(Rt().FindObjectOfType<ShopPopup>(), nullptr);
}

// The cards scroll out of sight a clear gap below the gem counter, and the panel ends above the
// advert banner that stays on screen over the shop.
TEST_F(ShopScreensTest, TheShopListEndsShortOfTheGemCounterAndThePanelShortOfTheBanner) {
    auto* shop = dynamic_cast<ShopPopup*>(manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName)));
    ASSERT_NE(shop, nullptr);
    app.Advance(1);
    const RectClip* list = shop->Owner().FindChild("Panel/List")->GetComponent<RectClip>();
    ASSERT_NE(list, nullptr);
    const Rect shown = list->WorldRect();
    const Rect counter = WorldRect(shop->walletIndicator->Owner(),
                                   {-WalletIndicator::kWidth / 2, -WalletIndicator::kHeight / 2,
                                    WalletIndicator::kWidth, WalletIndicator::kHeight});
    EXPECT_GE(counter.y - shown.YMax(), 16) << "list " << Describe(shown) << ", counter " << Describe(counter);
    const Rect panel = WorldRect(*shop->Owner().FindChild("Panel")->GetComponent<Graphic>());
    EXPECT_GE(panel.y, -667 + AdScreens::kBannerHeight) << Describe(panel);
    EXPECT_GE(shown.y, panel.y) << "list " << Describe(shown) << ", panel " << Describe(panel);
}

TEST_F(ShopScreensTest, AGemPackNotPaidForGivesNothingAndTheShopSaysWhyUnlessThePlayerCancelled) {
    const struct {
        TestStoreChoice choice;
        const char* alert;  // what the shop then tells the player; empty: nothing, the shop stays
    } cases[] = {
        {TestStoreChoice::Cancel, ""},
        {TestStoreChoice::Fail, "The purchase did not go through. Please try again later."},
        {TestStoreChoice::Defer,
         "Your purchase is waiting for payment. Once it is paid, the gems arrive the next time you start the game."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        Give(40);
        storeChoice = c.choice;
        auto* shop = dynamic_cast<ShopPopup*>(manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName)));
        ASSERT_NE(shop, nullptr);
        app.Advance(0.5);
        auto* pack = Rt().FindObjectOfType<GemPackCell>();
        ASSERT_NE(pack, nullptr);
        const int saves = user->saves;
        pack->purchaseButton->OnClickPurchase();
        app.Advance(0.5);
        EXPECT_EQ(Gems(), 40);
        EXPECT_EQ(user->saves, saves);
        EXPECT_FALSE(shop->didPurchase);
        auto* alert = Rt().FindObjectOfType<AlertPopup>();
        if (*c.alert) {
            EXPECT_EQ(Top(), "AlertPopup");
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->description->GetText(), c.alert);
            alert->OnClose();
            app.Advance(0.5);
        } else {
            EXPECT_EQ(alert, nullptr);
        }
        EXPECT_EQ(Top(), "ShopPopup");
        manager->CloseCurrentPopup();
        app.Advance(1);
    }
}

// The test store's own dialog, as a tester meets it: what is bought and for how much, that no
// money is charged, and each button (or the shade) ends the payment its way, once.
TEST_F(ShopScreensTest, TheTestStoreDialogAsksOnceAndEachWayOutEndsThePayment) {
    PopupTemplates::Register(std::string(TestStorePopup::kTemplateName), TestStorePopup::MakeTemplate());
    store->SetPrompt(TestStorePopup::Prompt(Rt(), context.popups, [](const StoreProduct&) {
        return &test::Shipped().Get("gem_pack_small");
    }));
    const struct {
        const char* press;  // a button of the dialog, or "" for the shade
        int32_t gemsAfter;
        const char* topAfter;
    } cases[] = {
        {"BuyButton", 140, "ClaimPopup"},
        {"DeferButton", 40, "AlertPopup"},
        {"FailButton", 40, "AlertPopup"},
        {"CancelButton", 40, "ShopPopup"},
        {"", 40, "ShopPopup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        Give(40);
        manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName));
        app.Advance(0.5);
        auto* pack = Rt().FindObjectOfType<GemPackCell>();
        ASSERT_NE(pack, nullptr);
        pack->purchaseButton->OnClickPurchase();
        pack->purchaseButton->OnClickPurchase();  // a second tap while the store asks
        app.Advance(0.5);
        ASSERT_EQ(Top(), "TestStorePopup");
        auto* dialog = Rt().FindObjectOfType<TestStorePopup>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->price->GetText(), "$0.99");
        EXPECT_EQ(dialog->what->GetText(), "100");  // the amount; its words come from the tables
        EXPECT_EQ(Gems(), 40);
        if (*c.press) {
            TapObject(dialog->Owner().FindChild("Panel")->FindChild(c.press));
        } else {
            manager->CloseCurrentPopup();
        }
        ASSERT_TRUE(RunUntil([&] { return Top() != "TestStorePopup"; }, 120));
        app.Advance(0.3);
        EXPECT_EQ(Gems(), c.gemsAfter);
        EXPECT_EQ(Top(), c.topAfter);
        EXPECT_EQ(Rt().FindObjectsOfType<TestStorePopup>().size(), 0u);
        ASSERT_TRUE(RunUntil(
            [&] {
                if (Top() == "ShopPopup" || Top() == "AlertPopup") manager->CloseCurrentPopup();
                return !manager->IsShowingPopup();
            },
            600));
        app.Advance(0.5);
    }
}

// A build without a store: no real-money product, no price text, and a plain word about gem packs.
class NoStoreShopTest : public ShopScreensTest {
protected:
    void SetUp() override {
        withStore = false;
        ShopScreensTest::SetUp();
    }
};

TEST_F(NoStoreShopTest, TheShopSellsNothingForMoneyAndSaysSo) {
    Give(40);
    auto* shop = dynamic_cast<ShopPopup*>(manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName)));
    ASSERT_NE(shop, nullptr);
    app.Advance(0.5);
    EXPECT_EQ(shop->GemPackCellCount(), 0u);
    EXPECT_EQ(Rt().FindObjectOfType<GemPackCell>(), nullptr);
    EXPECT_GT(shop->OfferCellCount(), 0u);  // what gems buy is still there
    const std::vector<std::string> texts = ShopTexts();
    for (const std::string& t : texts) EXPECT_EQ(t.find('$'), std::string::npos) << t;
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Gem packs are not sold in this version. You earn gems by playing."),
              texts.end());
    // Nor does the gem path hand out a pack.
    Commerce().PurchaseItem(Item("gem_pack_small"), 1, true);
    EXPECT_EQ(Gems(), 40);
    EXPECT_EQ(storeAsked, 0);
}

TEST_F(ShopScreensTest, OfferCellOfAThreeItemBundleFillsThreeSlotsAndReportsThreeViews) {
    Give(600);
    const OfferConfig* starter = nullptr;
    for (const OfferConfig* c : ShopServices::Current()->Offers().ActiveOffers())
        if (c->id == "starter_pack") starter = c;
    ASSERT_NE(starter, nullptr);
    GameObject* o = Rt().Instantiate(OfferCell::MakeTemplate(starter->offerCellTemplate), stage);
    auto* cell = o->GetComponent<OfferCell>();
    cell->Setup(*starter, false);
    ASSERT_EQ(cell->offerCells.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(cell->offerCells[i]->Owner().IsDescendantOf(cell->itemTransform[i].Get()));
    EXPECT_NE(user->state.Offers.at("starter_pack").endDate, DateTime::MinValue());

    std::vector<Handle<ItemView>> reported;
    ScopedConnection c = cell->OnPurchaseComplete.Connect(
        [&](const std::vector<Handle<ItemView>>& v) { reported = v; });
    cell->purchaseButton->OnClickPurchase();
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_EQ(user->state.Offers.at("starter_pack").purchased, 1);
    EXPECT_EQ(reported[1]->TotalAmount, 500);
}

// The free-gems video through the drawn test ads, over a manager with its default thresholds.
class FreeGemsTest : public ShopScreensTest {
protected:
    void SetUp() override {
        RemoteConfigs::RegisterDefaults();
        ShopScreensTest::SetUp();
        auto network = std::make_shared<TestAdNetwork>(Rt().MainThread());
        AdServices::Install(std::make_unique<AdServices>(network, std::make_unique<AdMediationManager>(network, [this] {
                                                             return Rt().GetTime().UnscaledNow();
                                                         })));
        AdServices::Current()->Manager()->Init();
        GameObject* screens = Rt().CreateObject("AdScreens");
        ads = screens->AddComponent<AdScreens>();
        app.Advance(1.5);  // the first video and interstitial fill
    }
    TestAdNetwork& Network() { return AdServices::Current()->Network(); }
    AdScreens* ads = nullptr;
};

TEST_F(FreeGemsTest, LeavingTheShopOffersTheVideoAndOnlyAWatchedVideoPays) {
    Give(20);
    auto* shop = dynamic_cast<ShopPopup*>(manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName)));
    ASSERT_NE(shop, nullptr);
    app.Advance(0.5);
    shop->ClosePopup();
    ASSERT_TRUE(RunUntil([&] { return Top() == "FreeGemsVideoPopup"; }, 2)) << Top() << manager->IsShowingPopup();
    auto* offer = Rt().FindObjectOfType<FreeGemsVideoPopup>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->amountText->GetText(), FreeGemsVideoOffer::AmountText());

    // Closed early: the drawn video goes, nothing is paid, the offer stays.
    offer->WatchVideo();
    app.Advance(0.2);
    ASSERT_TRUE(ads->rewarded->ActiveSelf());
    app.Advance(2);
    Network().CloseRewardedVideo();
    app.Advance(0.2);
    EXPECT_FALSE(ads->rewarded->ActiveSelf());
    EXPECT_EQ(Gems(), 20);
    EXPECT_EQ(Top(), "FreeGemsVideoPopup");

    // Watched to the end: paid, and the claim opens once the video has been closed.
    ASSERT_TRUE(RunUntil([&] { return Network().IsRewardedVideoAvailable(); }, 3));
    offer->WatchVideo();
    app.Advance(Network().Options().rewardedVideoSeconds + 0.5);
    EXPECT_EQ(Gems(), 20 + FreeGemsVideoOffer::Amount());
    EXPECT_EQ(Top(), "FreeGemsVideoPopup");
    Network().CloseRewardedVideo();
    ASSERT_TRUE(RunUntil([&] { return Top() == "ClaimPopup"; }, 2));
    ASSERT_TRUE(RunUntil([&] { return !manager->IsShowingPopup(); }, 8));
}

TEST_F(FreeGemsTest, ShopClosesPlainlyWhenTheVideoPlacementIsCapped) {
    Network().Options().cappedPlacements.insert("free_gems_video_placement");
    auto* shop = dynamic_cast<ShopPopup*>(manager->ShowPopup(context.popups.Find(ShopPopup::kTriggerName)));
    ASSERT_NE(shop, nullptr);
    app.Advance(0.5);
    shop->ClosePopup();
    ASSERT_TRUE(RunUntil([&] { return !manager->IsShowingPopup(); }, 2)) << Top();
}

TEST_F(FreeGemsTest, BannerGoesTheMomentThePlayerIsAdFree) {
    GameMethods::Instance().CoreGameState().TotalLevelsPlayed = 10;
    AdServices::ShowBanner();
    app.Advance(1.5);
    ASSERT_TRUE(ads->banner->ActiveSelf());
    UserMethods::Instance().State().HasPermanentAdsFree = true;
    app.Advance(0.2);
    EXPECT_FALSE(ads->banner->ActiveSelf());
    AdServices::ShowBanner();
    app.Advance(1.5);
    EXPECT_FALSE(ads->banner->ActiveSelf());
    EXPECT_FALSE(AdServices::LevelCompleteTryShowAd(GameModeType::Core));
}

}  // namespace
}  // namespace plimsy::testing
