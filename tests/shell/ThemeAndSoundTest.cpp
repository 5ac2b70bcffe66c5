// Dark mode by colour tables and the sound service's switches and pool.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "runtime/AudioSource.h"
#include "runtime/Camera.h"
#include "runtime/Image.h"
#include "runtime/Scene.h"
#include "runtime/Text.h"
#include "shell/AudioManager.h"
#include "shell/DarkModeController.h"
#include "shell/DarkModeSwitch.h"
#include "shell/SoundNames.h"
#include "shell/UiPalette.h"

namespace plimsy::testing {
namespace {

class RecordingAnalytics : public IAnalyticsService {
public:
    std::vector<std::pair<std::string, std::string>> properties;
    void LogEvent(std::string_view, const AnalyticsParameters&) override {}
    void SetUserProperty(std::string_view name, std::string_view value) override {
        properties.emplace_back(name, value);
    }
};

class Theme : public ShellTest {
protected:
    DarkModeController& Controller() {
        DarkModeController* c = DarkModeController::Instance(Rt());
        EXPECT_FALSE(DarkModeColors::FromFile(SourcePath("data/ui/dark_mode_colors.json"), c->darkMode));
        return *c;
    }
    Text* MakeText(Color color, bool darkColors = false) {
        GameObject* o = Rt().CreateObject("Label");
        auto* t = o->AddComponent<Text>("Hello");
        t->SetColor(color);
        o->AddComponent<DarkModeSwitch>()->darkColors = darkColors;
        return t;
    }
};

TEST_F(Theme, ElementsFollowTheSchemeThroughTheirOwnKindsTable) {
    DarkModeController& c = Controller();
    app.Frame();
    Text* ink = MakeText(palette::Ink);
    Text* unknown = MakeText(HexColor("#123456"));
    Text* imageColour = MakeText(palette::PanelCream);  // in the image table only
    GameObject* panel = Rt().CreateObject("Panel");
    auto* image = panel->AddComponent<Image>();
    image->SetColor(palette::PanelCream);
    panel->AddComponent<DarkModeSwitch>();
    app.Frame();  // the switches subscribe when they start

    int events = 0;
    ScopedConnection e = c.UpdateDarkModeColors.Connect([&] { ++events; });
    auto analytics = std::make_shared<RecordingAnalytics>();
    auto previous = AnalyticsServices::Install({analytics, nullptr, nullptr, nullptr});
    c.ChangeColorScheme(true);
    EXPECT_EQ(ink->GetColor(), HexColor("#E8ECFF"));
    EXPECT_EQ(unknown->GetColor(), HexColor("#123456"));
    EXPECT_EQ(imageColour->GetColor(), palette::PanelCream);
    EXPECT_EQ(image->GetColor(), HexColor("#2B3253"));
    c.ChangeColorScheme(true);  // already dark: nothing happens
    EXPECT_EQ(events, 1);
    c.ChangeColorScheme(false);
    AnalyticsServices::Install(previous);
    EXPECT_EQ(ink->GetColor(), palette::Ink);
    EXPECT_EQ(image->GetColor(), palette::PanelCream);
    using Property = std::pair<std::string, std::string>;
    EXPECT_EQ(analytics->properties,
              (std::vector<Property>{{"color_theme", "dark_mode_active"}, {"color_theme", "light_mode_active"}}));
}

TEST_F(Theme, TheSchemeStartsFromTheDeviceKeyAndNewElementsSwitchAtCreation) {
    DeviceKeys::Get().SetInt("dark_mode_active", 1);
    DarkModeController& c = Controller();
    EXPECT_TRUE(c.DarkModeActive);
    Text* authoredLight = MakeText(palette::Ink);
    Text* authoredDark = MakeText(HexColor("#0A0A0A"), true);
    EXPECT_EQ(authoredLight->GetColor(), HexColor("#E8ECFF"));
    EXPECT_EQ(authoredDark->GetColor(), HexColor("#0A0A0A"));

    GameObject* cam = Rt().CreateObject("Camera");
    Rt().MainCamera().SetBackgroundColor(palette::Sky);
    auto* s = cam->AddComponent<DarkModeSwitch>();
    s->cameraTarget = true;
    s->UpdateDarkMode();
    EXPECT_EQ(Rt().MainCamera().BackgroundColor(), HexColor("#151A33"));
}

TEST_F(Theme, OverrideColoursBeatTheTables) {
    DarkModeController& c = Controller();
    GameObject* o = Rt().CreateObject("Sky");
    auto* image = o->AddComponent<Image>();
    auto* s = o->AddComponent<DarkModeSwitch>();
    s->useOverrideColor = true;
    s->overrideColors = {colors::White, HexColor("#5D68A3")};
    app.Frame();
    c.ChangeColorScheme(true);
    EXPECT_EQ(image->GetColor(), HexColor("#5D68A3"));
}

TEST_F(Theme, SoundSwitchesComeFromTheDeviceKeys) {
    DeviceKeys::Get().SetInt("sound_active", 0);
    DeviceKeys::Get().SetInt("music_active", 1);
    AudioManager* audio = AudioManager::Instance(Rt());
    app.Frame();
    EXPECT_TRUE(audio->IsEffectsMuted);
    EXPECT_FALSE(audio->IsMusicMuted);
    audio->PlayClickSound();
    audio->PlaySoundEffect(Effect::CoinIncrease);
    EXPECT_TRUE(app.Audio().Played().empty());
    audio->ToggleSoundMute(true);
    audio->PlayClickSound();
    ASSERT_EQ(app.Audio().Played().size(), 1u);
    EXPECT_EQ(app.Audio().Played()[0].clip, sounds::Click);
}

TEST_F(Theme, TheEffectPoolGrowsForABurstAndReusesFinishedPlayers) {
    AudioManager* audio = AudioManager::Instance(Rt());
    app.Frame();
    for (int i = 0; i < 10; ++i) audio->PlaySoundEffect(Effect::CoinIncrease);
    EXPECT_EQ(audio->effectSource.size(), 10u);
    EXPECT_EQ(app.Audio().PlayingCount(), 10u);
    app.Advance(1.1);  // the headless clips last 1 s
    for (int i = 0; i < 4; ++i) audio->PlaySoundEffect(Effect::Firework);
    EXPECT_EQ(audio->effectSource.size(), 10u);
    EXPECT_EQ(*audio->GetAudioClip(Effect::BrillianceIncrease), sounds::BrillianceIncrease);
}

TEST_F(Theme, SingletonsAreFoundOrMadeAndRefusedAfterTheyGo) {
    AudioManager* first = AudioManager::Instance(Rt());
    EXPECT_EQ(first->Owner().Name(), "AudioManager (Singleton)");
    EXPECT_EQ(AudioManager::Instance(Rt()), first);
    Rt().Scenes().RegisterScene("Other", [](Scene&) {});
    Rt().Scenes().LoadScene("Other");
    app.Frame();
    EXPECT_EQ(AudioManager::Instance(Rt()), first);  // survives scene changes
    Rt().Destroy(&first->Owner());
    app.Frame();
    LogCapture log;
    EXPECT_EQ(AudioManager::Instance(Rt()), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "[Singleton] Instance 'AudioManager' already destroyed. Returning null."));
}

}  // namespace
}  // namespace plimsy::testing
