// The level-complete popup on its own: a popup manager, the brilliance of the level and a claim
// popup stand-in that the test closes. Each case runs the whole choreography and checks where it
// stops, what it grants and when it lets the level go on.
#include <gtest/gtest.h>

#include <memory>

#include "LayoutRects.h"
#include "ShellTestUtil.h"
#include "GamePlay/HintController.h"
#include "runtime/Graphic.h"
#include "runtime/Button.h"
#include "runtime/Text.h"
#include "economy/LevelRewards.h"
#include "platform/Session.h"
#include "shell/DiContainer.h"
#include "shell/LevelCompletePopup.h"
#include "shell/PopupManager.h"
#include "shell/complete/BrillianceController.h"
#include "shell/complete/BrillianceIndicator.h"
#include "shell/complete/BrillianceIntroPopup.h"
#include "shell/complete/GiftPicture.h"
#include "shell/complete/LevelEndFastForward.h"
#include "state/DateKey.h"
#include "state/DeviceKeyNames.h"
#include "state/UserMethods.h"
#include "../economy/EconomyTestSupport.h"
#include "platform/Session.h"

namespace plimsy::testing {
namespace {

using Stage = LevelCompletePopup::Stage;

class LevelCompleteFlow : public ::testing::Test {
    ScopedSession session_;

protected:
    LevelCompleteFlow() {
        RegisterBasicPopups();
        PopupTemplates::Register(std::string(LevelCompletePopup::kTemplateName), LevelCompletePopup::MakeTemplate());
        completeTrigger->popupTemplate = std::string(LevelCompletePopup::kTemplateName);
        completeTrigger->closeWithShade = false;
        // Any popup stands in for the claim popup: the flow only needs it to open and close.
        claim->popupTemplate = "AlertPopup";
        LevelRewards& rewards = LevelRewards::Current();
        rewards.commerce = &shop.commerce;
        rewards.items = {&shop.Get("pack_complete_gems"), &shop.Get("daily_complete_gems"),
                         &shop.Get("brilliance_goal_gems")};
        LevelCompletePopup::Session().claimTrigger = claim;
        app.Rt().Scenes().RegisterScene("S", [this](Scene& scene) {
            GameObject* root = scene.CreateObject("Root");
            manager = root->AddComponent<PopupManager>();
            brilliance = BrillianceController::Create(*root, nullptr);
        });
        app.Rt().Scenes().LoadScene("S");
        app.Advance(0.1);  // the scene's objects have started
        container.Bind<PopupManager>(manager);
        container.Bind<BrillianceController>(brilliance);
        manager->Inject(container);
    }
    // today: brilliance of the day before the level; added: what the level brought.
    LevelCompletePopup* Show(bool packCompleted, int32_t today, int32_t added, GameModeType mode = GameModeType::Core,
                             int32_t levelIndex = 3) {
        UserState& user = UserMethods::Instance().State();
        user.BrillianceEachDate[DateKey(Clock::Now())] = today + added;
        user.TotalBrilliance = 5000 + today + added;
        brilliance->SetCollected(today, added);
        auto parameters = std::make_shared<LevelCompleteParameters>();
        parameters->packCompleted = packCompleted;
        parameters->levelIndex = packCompleted ? 0 : levelIndex;
        parameters->packLevels = 12;
        parameters->gameMode = mode;
        parameters->eventTierTitle = "Tier two";
        auto* popup = dynamic_cast<LevelCompletePopup*>(manager->ShowPopup(completeTrigger, parameters));
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            app.Frame();
        }
        return done();
    }
    bool ClaimShowing() { return manager->CurrentlyActivePopup().trigger == claim; }
    int32_t Gems() { return shop.commerce.GemWallet().Amount(); }

    // First, so the rules and screen state set up above live and die with the test.
    ScopedSession session;
    HeadlessApp app;
    test::CommerceFixture shop{10, 0};
    DiContainer container{app.Rt()};
    PopupManager* manager = nullptr;
    BrillianceController* brilliance = nullptr;
    PopupTriggerPtr completeTrigger = std::make_shared<PopupTrigger>("LevelCompleteTrigger");
    PopupTriggerPtr claim = std::make_shared<PopupTrigger>("ClaimPopupTrigger");
};

TEST_F(LevelCompleteFlow, PlainLevelRunsTheBarsThenEndsWithAnyTap) {
    LevelCompletePopup* popup = Show(false, 100, 300);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    EXPECT_EQ(popup->logo->LocalScale().x, 0);
    // Tiles leave, the counters come in and the bars run: well over a second and a half.
    app.Advance(1.5);
    EXPECT_NE(popup->CurrentStage(), Stage::Waiting);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::BarsAndGifts; }));
    // A tap while the bars still run is not the end.
    app.Tap(375, 667);
    app.Frame();
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
    EXPECT_TRUE(popup->WaitForCloseClick());
    EXPECT_FALSE(popup->claimBlocker->ActiveSelf());
    EXPECT_EQ(popup->progressText->GetText(), "3/12");
    EXPECT_EQ(popup->brillianceIndicator->progress->GetText(), "400/1000");
    EXPECT_EQ(popup->totalBrillianceIndicator->progress->GetText(), "5 400");
    app.Advance(1);
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    app.Tap(375, 300);
    EXPECT_TRUE(LevelCompletePopup::AnimationsDone());
    EXPECT_EQ(Gems(), 10);
    EXPECT_TRUE(popup->ClaimsShown().empty());
}

TEST_F(LevelCompleteFlow, FinishedPackAndCrossedGoalGiveTwoClaimsInARow) {
    LevelCompletePopup* popup = Show(true, 990, 546);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
    EXPECT_EQ(popup->progressText->GetText(), "12/12");
    EXPECT_FALSE(popup->WaitForCloseClick());
    EXPECT_TRUE(popup->claimBlocker->ActiveSelf());
    ASSERT_TRUE(popup->ItemView());
    EXPECT_TRUE(popup->ItemView()->Jumping());
    ASSERT_TRUE(popup->ItemViewBrilliance());
    app.Tap(375, 300);
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());

    popup->claimButton->Click();
    popup->claimButton->Click();  // a second tap while the first claim is open grants nothing
    EXPECT_EQ(popup->ClaimsShown(), (std::vector<int32_t>{200}));
    EXPECT_EQ(Gems(), 210);
    ASSERT_TRUE(ClaimShowing());
    manager->CloseCurrentPopup();
    ASSERT_TRUE(RunUntil([&] { return popup->ClaimsShown().size() == 2 && ClaimShowing(); }));
    EXPECT_EQ(popup->ClaimsShown(), (std::vector<int32_t>{200, 30}));
    EXPECT_EQ(Gems(), 240);
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    manager->CloseCurrentPopup();
    ASSERT_TRUE(RunUntil([] { return LevelCompletePopup::AnimationsDone(); }, 3));
    EXPECT_EQ(popup->CurrentStage(), Stage::Done);
    EXPECT_EQ(Gems(), 240);
}

// The board's hint buttons stay in view, dimmed, under the popup: nothing to press may sit on them.
TEST_F(LevelCompleteFlow, TheClaimButtonAndTheTapLineKeepClearOfTheHintButtonsAndTheCards) {
    LevelCompletePopup* popup = Show(true, 990, 546);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
    ASSERT_TRUE(popup->claimBlocker->ActiveSelf());
    const float half = HintController::kButtonSize / 2;
    const Rect hints[] = {{-HintController::kRowX - half, HintController::kRowY - half, 2 * half, 2 * half},
                          {HintController::kRowX - half, HintController::kRowY - half, 2 * half, 2 * half}};
    const Rect claimRect = WorldRect(*popup->claimButton->Owner().GetComponent<Graphic>());
    const Rect tapLine = WorldRect(*popup->tapToClose);
    const Rect card = WorldRect(*popup->brillianceContent->FindChild("Card")->GetComponent<Graphic>());
    for (const Rect& hint : hints) {
        EXPECT_FALSE(Overlap(claimRect, hint)) << "claim " << Describe(claimRect) << ", hint " << Describe(hint);
        EXPECT_FALSE(Overlap(tapLine, hint)) << "tap line " << Describe(tapLine) << ", hint " << Describe(hint);
    }
    EXPECT_FALSE(Overlap(claimRect, card)) << "claim " << Describe(claimRect) << ", card " << Describe(card);
}

TEST_F(LevelCompleteFlow, ATapFastForwardsToTheClaimAndBothRewardsArePaidOnce) {
    auto* fastForward = manager->Owner().AddComponent<LevelEndFastForward>();
    double watched = 0;
    for (const bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "tapped" : "watched");
        const int32_t before = Gems();
        LevelCompletePopup* popup = Show(true, 990, 546);
        ASSERT_TRUE(popup);
        const double start = app.Rt().GetTime().UnscaledNow();
        app.Advance(0.2);
        if (tap) app.Tap(375, 300);
        EXPECT_EQ(fastForward->FastForwarding(), tap);
        ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
        const double seconds = app.Rt().GetTime().UnscaledNow() - start;
        if (tap) EXPECT_LT(seconds, watched / 2.5);
        else watched = seconds;
        // The player claims at the usual pace, and each gift is paid once.
        app.Frame();
        EXPECT_FLOAT_EQ(app.Rt().GetTime().TimeScale(), 1);
        EXPECT_TRUE(popup->claimBlocker->ActiveSelf());
        popup->claimButton->Click();
        ASSERT_TRUE(ClaimShowing());
        manager->CloseCurrentPopup();
        ASSERT_TRUE(RunUntil([&] { return popup->ClaimsShown().size() == 2 && ClaimShowing(); }));
        manager->CloseCurrentPopup();
        ASSERT_TRUE(RunUntil([] { return LevelCompletePopup::AnimationsDone(); }, 3));
        EXPECT_EQ(popup->ClaimsShown(), (std::vector<int32_t>{200, 30}));
        EXPECT_EQ(Gems() - before, 230);
        manager->CloseCurrentPopup();
        app.Advance(1);
        // Another level's end starts watched again.
        app.Rt().Destroy(fastForward);
        app.Frame();
        fastForward = manager->Owner().AddComponent<LevelEndFastForward>();
    }
}

TEST_F(LevelCompleteFlow, RewardDependsOnModeAndGoal) {
    struct Case {
        const char* name;
        bool packCompleted;
        int32_t today, added;
        GameModeType mode;
        int32_t gemsAfter;  // from 10; 10: nothing to claim, a tap ends it
    };
    const Case cases[] = {
        {"core pack", true, 0, 450, GameModeType::Core, 210},
        {"daily pack", true, 0, 450, GameModeType::Daily, 30},
        {"goal only", false, 1000, 10, GameModeType::Core, 40},
        {"exactly 1000 is no goal", false, 990, 10, GameModeType::Core, 10},
        {"goal already reached earlier", false, 1001, 450, GameModeType::Core, 10},
        {"event tier is never a pack reward", true, 0, 450, GameModeType::Event, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = Gems();
        LevelCompletePopup* popup = Show(c.packCompleted, c.today, c.added, c.mode);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
        const bool claims = c.gemsAfter != 10;
        EXPECT_EQ(popup->claimBlocker->ActiveSelf(), claims);
        EXPECT_EQ(popup->WaitForCloseClick(), !claims);
        if (claims) {
            popup->claimButton->Click();
            ASSERT_TRUE(ClaimShowing());
            manager->CloseCurrentPopup();
        } else {
            app.Tap(375, 300);
        }
        ASSERT_TRUE(RunUntil([] { return LevelCompletePopup::AnimationsDone(); }, 3));
        EXPECT_EQ(Gems() - before, c.gemsAfter - 10);
        if (c.mode == GameModeType::Event) {
            EXPECT_FALSE(popup->rewardContent->ActiveSelf());
            EXPECT_TRUE(popup->packIndicator->ActiveSelf());
            EXPECT_EQ(popup->eventPackName->GetText(), "Tier two");
        }
        manager->CloseCurrentPopup();
        app.Advance(1);
    }
}

TEST_F(LevelCompleteFlow, BrillianceIsIntroducedOnceWhenTheFirstCountersHaveRun) {
    PopupTemplates::Register(std::string(BrillianceIntroPopup::kTemplateName), BrillianceIntroPopup::MakeTemplate());
    BrillianceIntroTrigger::RegisterKind();
    PopupTriggerPtr intro = PopupTriggerKinds::Create(BrillianceIntroTrigger::kKind, "BrillianceIntroTrigger");
    ASSERT_TRUE(intro);
    intro->popupTemplate = std::string(BrillianceIntroPopup::kTemplateName);
    LevelCompletePopup::Session().brillianceIntroTrigger = intro;
    auto top = [&] { return manager->CurrentlyActivePopup().trigger; };
    // A new player has nothing to be told about yet: the main view does not offer it.
    EXPECT_FALSE(intro->IsConditionsMet());

    // The first level crosses the goal: the intro comes once the counters have run, before
    // the gift is claimed, and the gift is still paid once afterwards.
    LevelCompletePopup* first = Show(false, 900, 200);
    ASSERT_TRUE(first);
    app.Advance(1);
    EXPECT_NE(top(), intro);
    ASSERT_TRUE(RunUntil([&] { return first->CurrentStage() == Stage::Waiting; }));
    app.Frame();
    EXPECT_EQ(top(), intro);
    auto* shown = app.Rt().FindObjectOfType<BrillianceIntroPopup>();
    ASSERT_TRUE(shown);
    shown->button->Click();
    app.Advance(0.5);
    EXPECT_TRUE(DeviceKeyNames::BrillianceIntro.IsDone(DeviceKeys::Get()));
    EXPECT_FALSE(intro->IsConditionsMet());
    EXPECT_EQ(top(), completeTrigger);
    EXPECT_EQ(Gems(), 10);
    first->claimButton->Click();
    ASSERT_TRUE(ClaimShowing());
    manager->CloseCurrentPopup();
    ASSERT_TRUE(RunUntil([] { return LevelCompletePopup::AnimationsDone(); }, 3));
    EXPECT_EQ(Gems(), 40);
    manager->CloseCurrentPopup();
    app.Advance(1);

    // Never again, on the next level or at its claim.
    LevelCompletePopup* second = Show(false, 1100, 450);
    ASSERT_TRUE(second);
    ASSERT_TRUE(RunUntil([&] { return second->CurrentStage() == Stage::Waiting; }));
    app.Advance(1);
    EXPECT_EQ(top(), completeTrigger);
    app.Tap(375, 300);
    EXPECT_TRUE(LevelCompletePopup::AnimationsDone());
}

TEST_F(LevelCompleteFlow, TapsForAPopupAboveDoNotEndTheScreen) {
    PopupTriggerPtr above = std::make_shared<PopupTrigger>("AbovePopup");
    above->popupTemplate = "AlertPopup";
    LevelCompletePopup* popup = Show(false, 100, 300);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
    manager->ShowPopup(above);
    app.Advance(0.5);
    app.Tap(375, 300);  // meant for the popup above
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    manager->CloseCurrentPopup();
    app.Advance(0.5);
    EXPECT_EQ(manager->CurrentlyActivePopup().trigger, completeTrigger);
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    app.Tap(375, 300);
    EXPECT_TRUE(LevelCompletePopup::AnimationsDone());
}

TEST_F(LevelCompleteFlow, MissingRewardStillEndsAfterTheClaim) {
    LevelRewards::Current().items.brillianceGoal = nullptr;
    LevelCompletePopup* popup = Show(false, 900, 200);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
    popup->claimButton->Click();
    ASSERT_TRUE(RunUntil([] { return LevelCompletePopup::AnimationsDone(); }, 1));
    EXPECT_EQ(Gems(), 10);
}

TEST_F(LevelCompleteFlow, ClaimBeforeSetupDoesNothingAndComingSoonHidesTheBar) {
    GameObject* root = app.Rt().Instantiate(LevelCompletePopup::MakeTemplate());
    auto* bare = root->GetComponent<LevelCompletePopup>();
    bare->popupManager = manager;
    bare->ClaimReward();
    EXPECT_EQ(Gems(), 10);
    EXPECT_TRUE(bare->ClaimsShown().empty());
    app.Rt().Destroy(root);

    auto parameters = std::make_shared<LevelCompleteParameters>();
    parameters->comingSoonPack = true;
    parameters->levelIndex = 0;
    parameters->packLevels = 12;
    auto* popup = dynamic_cast<LevelCompletePopup*>(manager->ShowPopup(completeTrigger, parameters));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentStage() == Stage::Waiting; }));
    EXPECT_FALSE(popup->rewardContent->ActiveSelf());
}

}  // namespace
}  // namespace plimsy::testing
