// The popup stack: kinds never stacked on themselves, full-screen popups hiding the ones below,
// the shade and its counter, the back key, the waiting popup and the automatic popup at start.
#include <gtest/gtest.h>

#include <vector>

#include "ShellTestUtil.h"
#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Image.h"
#include "runtime/Scene.h"
#include "runtime/Text.h"
#include "shell/PopupClickHandlers.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/ShadeBlocker.h"
#include "shell/ShellScenes.h"
#include "shell/UiKit.h"

namespace plimsy::testing {
namespace {

class SwitchTrigger : public PopupTrigger {
public:
    SwitchTrigger(std::string name, bool* on) : PopupTrigger(std::move(name)), on_(on) {}
    bool IsConditionsMet() override { return *on_; }

private:
    bool* on_;
};

// A popup with a panel; animated popups use the shell's open and close clips.
Template TestPopup(const std::string& name, bool animated) {
    return {name, [animated](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                auto* popup = root.AddComponent<BasePopup>();
                if (animated) {
                    root.AddComponent<Animation>();
                    popup->inAnim = PopupClips::In();
                    popup->outAnim = PopupClips::Out();
                }
                ui::MakePanel(root, "Panel", {400, 300});
            }};
}

PopupTriggerPtr MakeTrigger(const std::string& name, bool fullScreen, bool shade = true) {
    auto t = std::make_shared<PopupTrigger>(name);
    t->popupTemplate = name;
    t->fullScreen = fullScreen;
    t->useShadeBlocker = shade;
    return t;
}

class Popups : public ShellTest {
protected:
    void Open(std::vector<PopupTriggerPtr> automatic = {}, bool withStartPopup = false) {
        for (const char* n : {"SettingsPopup", "ShopPopup", "RateUsPopup", "FreeGemsPopup"})
            PopupTemplates::Register(n, TestPopup(n, true));
        PopupTemplates::Register("PlainPopup", TestPopup("PlainPopup", false));
        Rt().Scenes().RegisterScene("PopupScene", [this, automatic, withStartPopup](Scene& scene) {
            SceneScaffold s = ShellScenes::BuildScaffold(scene, context, "PopupScene");
            s.popups->triggers = automatic;
            if (withStartPopup) {
                GameObject* home = scene.CreateObject("Home");
                s.popups->startPopup = home->AddComponent<BasePopup>();
                s.popups->startTrigger = MakeTrigger("Home", false, false);
            }
            s.container->InjectScene(scene);
        });
        Rt().Scenes().LoadScene("PopupScene");
        app.Frame();
        manager = Resolve<PopupManager>();
        shade = Resolve<ShadeBlocker>();
        ASSERT_NE(manager, nullptr);
    }
    std::string Top() {
        auto e = manager->CurrentlyActivePopup();
        return e.popup ? e.popup->Owner().Name() : "";
    }

    PopupManager* manager = nullptr;
    ShadeBlocker* shade = nullptr;
    PopupTriggerPtr settings = MakeTrigger("SettingsPopup", false);
    PopupTriggerPtr shop = MakeTrigger("ShopPopup", true);
};

TEST_F(Popups, AKindIsNeverStackedOnItselfAndFullScreenHidesWhatIsBelow) {
    Open();
    BasePopup* settingsPopup = manager->ShowPopup(settings);
    ASSERT_NE(settingsPopup, nullptr);
    BasePopup* shopPopup = manager->ShowPopup(shop);
    ASSERT_NE(shopPopup, nullptr);
    EXPECT_EQ(manager->ShowPopup(shop), nullptr);  // the shop is on top already
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 2);
    EXPECT_FALSE(settingsPopup->Owner().ActiveSelf());  // behind a full-screen popup
    EXPECT_EQ(shade->currentTrigger, 2);

    manager->CloseCurrentPopup();
    EXPECT_TRUE(settingsPopup->Owner().ActiveSelf());  // back as soon as the close starts
    app.Advance(0.3);
    EXPECT_EQ(Top(), "SettingsPopup");
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 1);
    EXPECT_TRUE(shade->visible);

    // Raised again while lower in the stack, a popup moves to the top instead of doubling.
    manager->ShowPopup(shop);
    EXPECT_EQ(manager->ShowPopup(settings), settingsPopup);
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 2);
    EXPECT_EQ(Top(), "SettingsPopup");
}

TEST_F(Popups, TheStartPopupStaysAtTheBottomAndCannotBeClosed) {
    Open({}, true);
    EXPECT_FALSE(manager->IsShowingPopup());
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 1);
    manager->ShowPopup(settings);
    EXPECT_TRUE(manager->IsShowingPopup());
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 2);
    manager->CloseCurrentPopup();
    app.Advance(0.3);
    EXPECT_FALSE(manager->IsShowingPopup());
    app.PressKey(Key::Back);  // nothing to close
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 1);

    LogCapture log;
    manager->ClosePopupInQueue(manager->startPopup.Get());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Will not hide base start popup"));
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 1);
}

TEST_F(Popups, TheBackKeyClosesOnlyPopupsThatAllowIt) {
    Open();
    int sceneBack = 0;
    manager->onBackWithoutPopup = [&] { ++sceneBack; };
    auto backable = MakeTrigger("SettingsPopup", false);
    backable->closeWithAndroidBack = true;
    manager->ShowPopup(shop);  // back key not allowed
    app.PressKey(Key::Escape);
    EXPECT_EQ(Top(), "ShopPopup");
    manager->ShowPopup(backable);
    app.PressKey(Key::Escape);
    app.Advance(0.3);
    EXPECT_EQ(Top(), "ShopPopup");
    // Closing cleared the switch; the shop below still does not allow it.
    app.PressKey(Key::Escape);
    EXPECT_EQ(Top(), "ShopPopup");
    // Whether a popup closes or refuses, the key never also reaches the screen behind it.
    EXPECT_EQ(sceneBack, 0);
    manager->CloseCurrentPopup();
    app.Advance(0.3);
    app.PressKey(Key::Escape);
    EXPECT_EQ(sceneBack, 1);
}

TEST_F(Popups, TheShadeClosesOnlyWhenTheTopPopupAllowsIt) {
    Open();
    auto sticky = MakeTrigger("SettingsPopup", false);
    sticky->closeWithShade = false;
    manager->ShowPopup(sticky);
    app.Advance(0.6);
    EXPECT_NEAR(shade->image->Alpha(), 1.f, 1e-5);
    app.Tap(40, 60);  // a corner of the shade, off the panel
    EXPECT_EQ(Top(), "SettingsPopup");
    manager->CloseCurrentPopup();
    app.Advance(0.3);
    manager->ShowPopup(settings);
    app.Advance(0.6);
    app.Tap(40, 60);
    app.Advance(0.3);
    EXPECT_EQ(Top(), "");
    app.Advance(0.6);
    EXPECT_FALSE(shade->visible);
    EXPECT_FALSE(shade->image->Owner().ActiveSelf());  // invisible shades do not catch taps
}

TEST_F(Popups, ClosingAnUnshadedPopupOverAShadedOneFadesTheShadeOut) {
    Open();
    manager->ShowPopup(settings);
    manager->ShowPopup(MakeTrigger("ShopPopup", false, false));
    EXPECT_EQ(shade->currentTrigger, 1);
    manager->CloseCurrentPopup();
    EXPECT_FALSE(shade->visible);
    EXPECT_EQ(shade->currentTrigger, 0);
    app.Advance(0.6);
    EXPECT_EQ(Top(), "SettingsPopup");
    EXPECT_FALSE(shade->image->Owner().ActiveSelf());
}

TEST_F(Popups, TheWaitingPopupOpensWhenTheCloseAnimationHasFinished) {
    Open();
    std::vector<std::string> events;
    ScopedConnection a = manager->OnWillShowPopup.Connect(
        [&](const PopupTrigger& t) { events.push_back("show " + t.Name()); });
    ScopedConnection b = manager->OnWillHidePopup.Connect([&] { events.push_back("hide"); });
    ScopedConnection c = manager->OnPopupHidden.Connect([&] { events.push_back("hidden"); });
    manager->ShowPopup(settings);
    manager->ShowPopupAndCloseCurrent(shop);
    EXPECT_EQ(Top(), "SettingsPopup");
    EXPECT_TRUE(manager->HasPopupWaiting());
    // The close clip is 0.15 s: it ends in the 9th frame after the call, and the waiting
    // popup opens in that frame.
    app.Frames(8);
    EXPECT_EQ(Top(), "SettingsPopup");
    app.Frame();
    EXPECT_EQ(Top(), "ShopPopup");
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"show SettingsPopup", "hide", "hidden", "show ShopPopup"}));
}

TEST_F(Popups, APopupWithoutAnimationOpensAndClosesAtOnce) {
    Open();
    auto plain = MakeTrigger("PlainPopup", false);
    BasePopup* popup = manager->ShowPopup(plain);
    ASSERT_NE(popup, nullptr);
    bool opened = false;
    popup->AnimateIn([&] { opened = true; });
    EXPECT_TRUE(opened);
    manager->CloseCurrentPopup();
    EXPECT_EQ(manager->AmountOfPopupsInQueue(), 0);  // removed before the call returned
}

TEST_F(Popups, AFailingConditionFiltersExplicitRequestsToo) {
    bool allowed = false;
    Open();
    auto gated = std::make_shared<SwitchTrigger>("RateUsPopup", &allowed);
    gated->popupTemplate = "RateUsPopup";
    EXPECT_EQ(manager->ShowPopup(gated), nullptr);
    EXPECT_EQ(shade->currentTrigger, 0);
    allowed = true;
    EXPECT_NE(manager->ShowPopup(gated), nullptr);
}

TEST_F(Popups, AtSceneStartOnlyTheFirstSatisfiedTriggerShowsOnceNothingIsOpen) {
    bool rateUs = true, freeGems = true, never = false;
    auto first = std::make_shared<SwitchTrigger>("NeverPopup", &never);
    auto rate = std::make_shared<SwitchTrigger>("RateUsPopup", &rateUs);
    rate->popupTemplate = "RateUsPopup";
    auto gems = std::make_shared<SwitchTrigger>("FreeGemsPopup", &freeGems);
    gems->popupTemplate = "FreeGemsPopup";
    Open({first, rate, gems});
    manager->ShowPopup(settings);  // something open at start holds the automatic popup back
    app.Advance(3);
    EXPECT_EQ(Top(), "SettingsPopup");
    manager->CloseCurrentPopup();
    ASSERT_TRUE(RunUntil([&] { return Top() == "RateUsPopup"; }, 60));
    EXPECT_GE(Rt().GetTime().Now(), 3.1);
    manager->CloseCurrentPopup();
    app.Advance(5);
    EXPECT_EQ(Top(), "");  // once per scene start
}

TEST_F(Popups, TheAutomaticPopupWaitsOneAndAHalfSeconds) {
    bool on = true;
    auto rate = std::make_shared<SwitchTrigger>("RateUsPopup", &on);
    rate->popupTemplate = "RateUsPopup";
    Open({rate});
    const uint64_t start = Rt().GetTime().FrameCount() + 1;  // the manager starts in the next frame
    while (Rt().GetTime().FrameCount() < start + 90 + 5) app.Frame();
    EXPECT_EQ(Top(), "");
    app.Frame();
    EXPECT_EQ(Top(), "RateUsPopup");
}

TEST_F(Popups, ClickHandlersOpenAndCloseAndTheAlertShowsItsTexts) {
    Open();
    Scene& scene = Rt().Scenes().ActiveScene();
    GameObject* open = ui::MakeButton(*scene.CreateObject("Root"), "OpenAlert", ui::ButtonStyle::Primary, {200, 100},
                                      {0, -500}, "Open");
    auto* opener = open->AddComponent<TriggerPopupFromClick>();
    opener->trigger = context.popups.Find("AlertTrigger");
    opener->popupManager = manager;
    app.Frame();
    TapObject(open);
    ASSERT_EQ(Top(), "AlertPopup");
    auto* alert = dynamic_cast<AlertPopup*>(manager->CurrentlyActivePopup().popup.Get());
    ASSERT_NE(alert, nullptr);

    manager->CloseCurrentPopup();
    app.Advance(0.3);
    manager->ShowPopup(context.popups.Find("AlertTrigger"), std::make_shared<AlertParameters>("Oops", "No network"));
    app.Advance(0.5);
    EXPECT_TRUE(app.TextOnScreen("Oops"));
    EXPECT_TRUE(app.TextOnScreen("No network"));
    TapObject("OkButton");
    app.Advance(0.3);
    EXPECT_EQ(Top(), "");
}

}  // namespace
}  // namespace plimsy::testing
