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
#include "shell/SceneHandOff.h"
#include "shell/ShellAnalytics.h"
#include "shell/SoundNames.h"
#include "shell/StartupServices.h"
#include "shell/account/AccountScreens.h"
#include "shell/invite/InviteScreens.h"
#include "shell/shop/ShopScreens.h"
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
    // Low enough that the sale badge on its corner stays whole below the screen's top edge.
    ShopScreens::AddWalletIndicator(Owner(), {-215, 596});
    ReadHandOff();
}

void MainView::ReadHandOff() {
    SceneHandOff* carrier = SceneHandOff::Find(GetRuntime());
    if (!carrier) return;
    const Scenes previous = carrier->PreviousSceneValue();
    if (previous == Scenes::SplashScene) {
        if (Image* picture = gameSceneImage.Get(); picture && carrier->ImageValue()) {
            picture->SetPicture(carrier->ImageValue());
            picture->Owner().SetActive(true);
        }
        if (Animation* a = animation.Get(); a && a->Play(std::string(kFadeOutSplashImage)))
            StartCoroutine(DestroyPictureWhenFaded());
        else if (Image* picture = gameSceneImage.Get()) picture->Owner().SetActive(false);
    } else if (previous == Scenes::GameScene) {
        PopupManager* m = popupManager.Get();
        const GameModeType mode = carrier->GameModeValue();
        if (mode == GameModeType::Event && eventPopup && m) {
            auto parameters = std::make_shared<EventViewParameters>();
            parameters->playedIndex = carrier->EventIndexValue();
            m->ShowPopup(eventPopup, parameters);
            Owner().SetActive(false);
        } else if (mode == GameModeType::Daily && dailyPopup && m) {
            auto parameters = std::make_shared<DailyChallengeParameters>();
            parameters->dateTime = carrier->Has(SceneParameters::DailyDate) ? carrier->DailyDateValue() : Clock::Now();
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
    // The way to the save-progress screen until the settings screen exists.
    AccountScreens::AddSaveProgressButton(Owner(), popupManager.Get());
    InviteScreens::AddInviteButton(Owner(), popupManager.Get());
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
    if (BatterySaveController* saver = BatterySaveController::Instance(rt))
        saver->ForceHighRendering(kFullRenderingSeconds);
    if (AudioManager* audio = AudioManager::Existing()) audio->PlayClip(sounds::PlayStart);
    SceneLoadOperation load = rt.Scenes().LoadSceneAsync(SceneUtils::GameScene);
    load.SetAllowSceneActivation(false);
    SceneParameters::Parameters parameters;
    parameters.emplace(SceneParameters::GameModeKey, GameModeType::Core);
    parameters.emplace(SceneParameters::PreviousSceneKey, Scenes::MainScene);
    parameters.emplace(SceneParameters::ShowBlackFade, false);
    parameters.emplace(SceneParameters::ImageTexture, CameraUtil::CaptureCameraImage(rt));
    SceneHandOff::HandOff(rt, load, std::move(parameters));
}

}  // namespace plimsy
