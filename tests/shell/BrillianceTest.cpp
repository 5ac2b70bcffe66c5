// Brilliance on screen: the controller's figures, the counter's text and bulb, the chart bar's
// tooltip and the introduction popup.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"
#include "platform/KeyValueStore.h"
#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "shell/complete/BrillianceController.h"
#include "shell/complete/BrillianceIndicator.h"
#include "shell/complete/BrillianceIntroPopup.h"
#include "shell/complete/ChartBar.h"
#include "shell/complete/Tooltip.h"
#include "platform/Session.h"
#include "state/DeviceKeyNames.h"
#include "state/UserMethods.h"

namespace plimsy::testing {
namespace {

TEST(Brilliance, TextGroupsThousandsWithABlank) {
    const std::pair<int64_t, const char*> cases[] = {{0, "0"},          {999, "999"},           {1000, "1 000"},
                                                     {12345, "12 345"}, {1234567, "1 234 567"}, {-1500, "-1 500"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatBrilliance(value), text) << value;
}

TEST(Brilliance, ControllerAsksTheGoalRuleWithItsFigures) {
    HeadlessApp app;
    GameObject* root = app.Rt().CreateObject("Root");
    auto* controller = root->AddComponent<BrillianceController>();
    controller->SetCollected(0, 1001);
    EXPECT_TRUE(controller->IsGoalCompleted());
    // The same figures the other way round: the day was over the goal before this level.
    controller->SetCollected(1001, 0);
    EXPECT_FALSE(controller->IsGoalCompleted());
}

class BrillianceScreen : public ::testing::Test {
    ScopedSession session_;

protected:
    BrillianceScreen() {
        RegisterBasicPopups();
        root = app.Rt().CreateObject("Root");
        indicator = BrillianceIndicator::Create(*root, "Indicator", {0, 0}, true);
        app.Frame();
    }
    std::string Shown() { return indicator->progress->GetText(); }

    HeadlessApp app;
    GameObject* root = nullptr;
    BrillianceIndicator* indicator = nullptr;
};

TEST_F(BrillianceScreen, SetupShowsTheBulbOfTheGoal) {
    indicator->Setup(999);
    EXPECT_EQ(Shown(), "999/1000");
    EXPECT_TRUE(indicator->lightBulbGray->Owner().ActiveSelf());
    EXPECT_FALSE(indicator->lightBulb->Owner().ActiveSelf());
    EXPECT_FALSE(indicator->increaseBubble->ActiveSelf());
    indicator->Setup(1000);
    EXPECT_EQ(Shown(), "1 000/1000");
    EXPECT_TRUE(indicator->lightBulb->Owner().ActiveSelf());
    EXPECT_EQ(indicator->lightBulb->Alpha(), 1);
    indicator->SetupTotal(23456);
    EXPECT_EQ(Shown(), "23 456");
}

TEST_F(BrillianceScreen, CountingRunsThroughAndLightsTheBulbOnCrossing) {
    indicator->Setup(900);
    indicator->AnimateProgress(1200);
    app.Advance(0.15);
    const std::string midway = Shown();
    EXPECT_NE(midway, "900/1000");
    EXPECT_NE(midway, "1 200/1000");
    EXPECT_FALSE(indicator->lightBulb->Owner().ActiveSelf());
    app.Advance(1);
    EXPECT_EQ(Shown(), "1 200/1000");
    EXPECT_EQ(indicator->CurrentValue(), 1200);
    EXPECT_FLOAT_EQ(indicator->slider->Value(), 1000);  // the bar stops full
    EXPECT_TRUE(indicator->lightBulb->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(indicator->lightBulb->Alpha(), 1);
    EXPECT_FLOAT_EQ(indicator->lightBulbGray->Alpha(), 0);
    EXPECT_TRUE(indicator->particles->Owner().ActiveSelf());

    // Growing within the goal leaves the bulb grey.
    indicator->Setup(100);
    indicator->AnimateProgress(400);
    app.Advance(1);
    EXPECT_EQ(Shown(), "400/1000");
    EXPECT_FALSE(indicator->lightBulb->Owner().ActiveSelf());

    indicator->SetupTotal(9990);
    indicator->ShowBubble(10500, 510);
    app.Advance(0.5);
    EXPECT_EQ(Shown(), "9 990");  // the count waits 0.6 s
    app.Advance(1);
    EXPECT_EQ(Shown(), "10 500");
}

TEST_F(BrillianceScreen, ChartBarShowsItsValueAboveItsTop) {
    Tooltip* tooltip = Tooltip::Create(*root, "Tooltip");
    GameObject* barObject = app.Rt().CreateObject("Bar", root);
    barObject->SetLocalPosition({-100, -200});
    auto* button = barObject->AddComponent<Button>();
    auto* bar = barObject->AddComponent<ChartBar>();
    bar->tooltip = tooltip;
    bar->height = 150;
    app.Frame();
    bar->Setup(1234);
    button->Click();
    EXPECT_TRUE(tooltip->Owner().ActiveSelf());
    EXPECT_EQ(tooltip->Shown(), "1234");
    EXPECT_FLOAT_EQ(tooltip->Owner().WorldPosition().x, -100);
    EXPECT_FLOAT_EQ(tooltip->Owner().WorldPosition().y, -50);
    app.Advance(Tooltip::kVisibleSeconds + 0.5);
    EXPECT_FALSE(tooltip->Owner().ActiveSelf());
}

TEST(BrillianceIntro, OffersItselfOnceThereIsBrillianceUntilSeenAndRemembersIt) {
    ScopedSession session;
    RegisterBasicPopups();
    BrillianceIntroTrigger::RegisterKind();
    PopupTriggerPtr trigger = PopupTriggerKinds::Create(BrillianceIntroTrigger::kKind, "BrillianceIntroTrigger");
    ASSERT_TRUE(trigger);
    UserState& user = UserMethods::Instance().State();
    user.TotalBrilliance = 0;
    EXPECT_FALSE(trigger->IsConditionsMet());
    user.TotalBrilliance = 90;
    EXPECT_TRUE(trigger->IsConditionsMet());

    HeadlessApp app;
    GameObject* root = app.Rt().Instantiate(BrillianceIntroPopup::MakeTemplate());
    app.Frame();
    auto* popup = root->GetComponent<BrillianceIntroPopup>();
    EXPECT_FALSE(DeviceKeyNames::BrillianceIntro.IsDone(DeviceKeys::Get()));
    popup->button->Click();
    EXPECT_TRUE(DeviceKeyNames::BrillianceIntro.IsDone(DeviceKeys::Get()));
    EXPECT_FALSE(trigger->IsConditionsMet());
}

TEST(BrillianceIntro, DismissedWithoutItsButtonItCountsAsSeen) {
    ScopedSession session;
    RegisterBasicPopups();
    HeadlessApp app;
    GameObject* root = app.Rt().Instantiate(BrillianceIntroPopup::MakeTemplate());
    app.Frame();
    app.Rt().Destroy(root);
    app.Frame();
    EXPECT_TRUE(DeviceKeyNames::BrillianceIntro.IsDone(DeviceKeys::Get()));
}

}  // namespace
}  // namespace plimsy::testing
