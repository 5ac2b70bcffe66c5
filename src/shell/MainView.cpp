#include "shell/MainView.h"

#include <string>

#include "platform/KeyValueStore.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "shell/AudioManager.h"
#include "shell/BatterySaveController.h"
#include "shell/CameraUtil.h"
#include "shell/LocalizeText.h"
#include "shell/PopupManager.h"
#include "shell/SceneParameters.h"
#include "shell/ShellAnalytics.h"
#include "shell/SoundNames.h"
#include "shell/StartupServices.h"
#include "state/DeviceKeyNames.h"

namespace plimsy {
namespace {

constexpr int kMainViewTrackingMaxVersion = 9;
constexpr int kClickedPlayMaxVersion = 14;
constexpr float kFullRenderingSeconds = 120;

}  // namespace

void MainView::Inject(const DiContainer& container) {
    services_ = container.Resolve<IStartupServices>();
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void MainView::Awake() {
    if (Button* b = playButton.Get()) play_ = b->OnClick.Connect([this] { PlayClicked(); });
    ReadHandOff();
}

void MainView::ReadHandOff() {
    SceneParameters* carrier = SceneParameters::Find(GetRuntime());
    if (!carrier) return;
    const Scenes previous = carrier->PreviousSceneKey();
    if (previous == Scenes::SplashScene) {
        if (Image* picture = gameSceneImage.Get(); picture && carrier->ImageTexture()) {
            picture->SetPicture(carrier->ImageTexture());
            picture->Owner().SetActive(true);
        }
        if (Animation* a = animation.Get(); a && a->Play(std::string(kFadeOutSplashImage)))
            StartCoroutine(DestroyPictureWhenFaded());
        else if (Image* picture = gameSceneImage.Get())
            picture->Owner().SetActive(false);
    } else if (previous == Scenes::GameScene) {
        PopupManager* m = popupManager.Get();
        const GameModeType mode = carrier->GameModeKey();
        if (mode == GameModeType::Event && eventPopup && m) {
            auto parameters = std::make_shared<EventViewParameters>();
            parameters->playedIndex = carrier->EventIndex();
            m->ShowPopup(eventPopup, parameters);
            Owner().SetActive(false);
        } else if (mode == GameModeType::Daily && dailyPopup && m) {
            auto parameters = std::make_shared<DailyChallengeParameters>();
            parameters->dateTime = carrier->Has(SceneParameters::kDailyDateKey) ? carrier->DailyDate() : Clock::Now();
            m->ShowPopup(dailyPopup, parameters);
            Owner().SetActive(false);
        }
    }
    carrier->Consume();
}

Task MainView::DestroyPictureWhenFaded() {
    co_await NextFrame{};
    co_await WaitWhile{[this] { return animation && animation->IsPlaying(); }};
    if (Image* picture = gameSceneImage.Get()) {
        picture->SetPicture(nullptr);
        picture->Owner().SetActive(false);
    }
}

void MainView::Start() {
    if (LocalizeText* level = levelLabel.Get(); level && services_)
        level->SetArguments({std::to_string(services_->CoreLevelNumber())});
    StartCoroutine(AfterStart());
}

Task MainView::AfterStart() {
    co_await WaitUntil{[this] { return !services_ || services_->Instantiated(); }};
    if (LocalizeText* level = levelLabel.Get(); level && services_)
        level->SetArguments({std::to_string(services_->CoreLevelNumber())});
    IKeyValueStore& keys = DeviceKeys::Get();
    const int version = services_ ? services_->RecordVersion() : 0;
    if (!keys.HasKey(DeviceKeyNames::MainViewTracking.name) && version <= kMainViewTrackingMaxVersion) {
        ShellAnalytics::EventShowMainViewTutorial();
        DeviceKeyNames::MainViewTracking.MarkDone(keys);
    }
}

void MainView::PlayClicked() {
    // One game scene load, however often the button is tapped while it runs.
    if (loading_) return;
    loading_ = true;
    Runtime& rt = GetRuntime();
    IKeyValueStore& keys = DeviceKeys::Get();
    const int version = services_ ? services_->RecordVersion() : 0;
    if (!keys.HasKey(DeviceKeyNames::ClickedPlayFirst.name) && version <= kClickedPlayMaxVersion) {
        DeviceKeyNames::ClickedPlayFirst.MarkDone(keys);
        ShellAnalytics::EventClickedPlay();
    }
    if (BatterySaveController* saver = BatterySaveController::Instance(rt)) saver->ForceHighRendering(kFullRenderingSeconds);
    if (AudioManager* audio = AudioManager::Existing()) audio->PlayClip(sounds::PlayStart);
    SceneLoadOperation load = rt.Scenes().LoadSceneAsync(SceneUtils::GameScene);
    load.SetAllowSceneActivation(false);
    SceneParameters::Map parameters;
    parameters[std::string(SceneParameters::kGameModeKey)] = GameModeType::Core;
    parameters[std::string(SceneParameters::kPreviousSceneKey)] = Scenes::MainScene;
    parameters[std::string(SceneParameters::kShowBlackFadeKey)] = false;
    parameters[std::string(SceneParameters::kImageKey)] = CameraUtil::CaptureCameraImage(rt);
    SceneParameters::HandOff(rt, load, std::move(parameters));
}

}  // namespace plimsy
