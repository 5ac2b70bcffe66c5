#include "shell/ShellScenes.h"

#include <memory>
#include <string>

#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/Camera.h"
#include "runtime/CanvasGroup.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/RectClip.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/AnimationController.h"
#include "shell/CloudAnimation.h"
#include "shell/DarkModeSwitch.h"
#include "shell/LoadMainView.h"
#include "shell/LocalizeText.h"
#include "shell/MainView.h"
#include "shell/daily/DailyChallengePopup.h"
#include "shell/PopupManager.h"
#include "shell/SceneContext.h"
#include "shell/SceneHandOff.h"
#include "shell/ScreenFitting.h"
#include "shell/ShadeBlocker.h"
#include "shell/ShellContext.h"
#include "shell/SplashController.h"
#include "shell/SpriteNames.h"
#include "shell/StartupServices.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {
namespace {

// Sets the camera's colour when the scene wakes (not while it is built behind the old one).
class SceneCamera : public Component {
public:
    SceneCamera() { SetWantsUpdate(false); }

protected:
    void Awake() override { GetRuntime().MainCamera().SetBackgroundColor(palette::Sky); }
};

// A slow, friendly breathing of the play button.
class Pulse : public Component {
public:
    Pulse() { SetWantsUpdate(false); }

protected:
    void OnEnable() override {
        Owner().SetLocalScale(1.f);
        tween_ = Tween::Scale(Owner(), 1.05f, 0.9f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    void OnDisable() override { tween_.Kill(); }

private:
    Tween tween_;
};

// Stands in for the board's controller while the game scene has no board: it takes the
// hand-off so a stale one is never read later.
class GameSceneStage : public Component {
public:
    GameSceneStage() { SetWantsUpdate(false); }
    bool readsHandOff = true;

protected:
    void Start() override {
        if (!readsHandOff) return;
        if (SceneHandOff* carrier = SceneHandOff::Find(GetRuntime())) carrier->Consume();
    }
};

const Color kDarkBackgroundTint = HexColor("#5D68A3");
const Color kDarkCloudTint = HexColor("#7D86B8");

Vec2 ViewSize(Runtime& rt) {
    const Camera& cam = rt.MainCamera();
    return {cam.HalfWidth() * 2, cam.OrthographicSize() * 2};
}

void AddCloud(GameObject& parent, const std::string& name, Vec2 position, float width, bool drifting) {
    GameObject* cloud = ui::Child(parent, name, position);
    Image* image = ui::AddImage(*cloud, sprites::Cloud, {width, width * 0.5f});
    ui::FollowScheme(*image, colors::White, kDarkCloudTint);
    if (drifting) cloud->AddComponent<CloudAnimation>();
}

GameObject* FullViewImage(GameObject& parent, const std::string& name, Runtime& rt, SortingLayer layer, int order,
                          Color color) {
    GameObject* o = ui::Child(parent, name);
    o->SetLayer(layer);
    o->SetSortingOrder(order);
    ui::AddImage(*o, "", ViewSize(rt), color);
    // A fade hides the whole window, the background beside the design too.
    o->AddComponent<FillWindow>();
    o->SetActive(false);
    return o;
}

}  // namespace

void ShellScenes::Register(ShellContext& context) {
    SceneManager& scenes = context.runtime.Scenes();
    ShellContext* ctx = &context;
    scenes.RegisterScene(std::string(SceneUtils::SplashScene), [ctx](Scene& s) { BuildSplash(s, *ctx); });
    scenes.RegisterScene(std::string(SceneUtils::MainScene), [ctx](Scene& s) { BuildMain(s, *ctx); });
    scenes.RegisterScene(std::string(SceneUtils::GameScene), [ctx](Scene& s) { BuildGame(s, *ctx); });
}

SceneScaffold ShellScenes::BuildScaffold(Scene& scene, ShellContext& context, std::string_view sceneName,
                                         const std::vector<CloudPlacement>& stillClouds) {
    SceneScaffold out;
    DiContainer& container = SceneContext::Create(scene).Container();
    container.Bind<ShellContext>(&context);
    container.Bind<IStartupServices>(&context.services);
    out.container = &container;

    GameObject* camera = scene.CreateObject("Camera");
    camera->AddComponent<SceneCamera>();
    camera->AddComponent<CameraScale>();
    camera->AddComponent<DarkModeSwitch>()->cameraTarget = true;

    GameObject* background = scene.CreateObject("Background");
    background->SetSortingOrder(-100);
    Image* sky = ui::AddImage(*background, sprites::Background,
                              {ScaleFitScreen::kReferenceWidth, ScaleFitScreen::kReferenceHeight});
    auto* fit = background->AddComponent<ScaleFitScreen>();
    ui::FollowScheme(*sky, colors::White, kDarkBackgroundTint);
    fit->copySprite = std::string(sprites::BackgroundBeside);
    fit->dressCopy = [](Image& copy) { ui::FollowScheme(copy, colors::White, kDarkBackgroundTint); };

    GameObject* clouds = scene.CreateObject("Clouds");
    clouds->SetSortingOrder(-90);
    // Drifting clouds cross the whole window, the sky beside the design included, and start
    // and end beyond its edges.
    const Rect window = scene.GetRuntime().MainCamera().WindowWorldBounds();
    clouds->AddComponent<RectClip>()->SetRect({window.width, window.height});
    for (size_t i = 0; i < stillClouds.size(); ++i)
        AddCloud(*clouds, "Cloud" + std::to_string(i + 1), stillClouds[i].position, stillClouds[i].width, false);
    AddCloud(*clouds, "DriftingCloud1", {0, 0}, 260, true);
    AddCloud(*clouds, "DriftingCloud2", {0, 0}, 200, true);

    // Popups: the manager first, so it is awake before any screen asks it for a popup.
    GameObject* managerObject = scene.CreateObject("PopupManager");
    auto* manager = managerObject->AddComponent<PopupManager>();
    GameObject* shadeRoot = scene.CreateObject("ShadeBlocker");
    shadeRoot->SetLayer(SortingLayer::Popup);
    shadeRoot->SetSortingOrder(0);
    auto* shade = shadeRoot->AddComponent<ShadeBlocker>();
    GameObject* shadeImage = ui::Child(*shadeRoot, "Shade");
    Image* dim = ui::AddImage(*shadeImage, "", {4000, 4000}, palette::Shade);
    shadeImage->AddComponent<CanvasGroup>()->SetAlpha(0.55f);
    auto* shadeButton = shadeImage->AddComponent<Button>();
    shadeButton->SetTints(colors::White, colors::White, colors::White);
    shade->image = dim;
    shade->button = shadeButton;

    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->SetLayer(SortingLayer::Popup);
    canvas->SetSortingOrder(10);
    GameObject* overlay = scene.CreateObject("OverlayCanvas");
    overlay->SetLayer(SortingLayer::Overlay);

    manager->canvas = canvas;
    manager->overlayCanvas = overlay;
    manager->shade = shade;
    manager->triggers = context.popups.AutomaticTriggers(sceneName);
    container.Bind<PopupManager>(manager);
    container.Bind<ShadeBlocker>(shade);
    out.popups = manager;
    out.canvas = canvas;
    out.overlayCanvas = overlay;
    return out;
}

void ShellScenes::BuildSplash(Scene& scene, ShellContext& context) {
    SceneScaffold s = BuildScaffold(scene, context, SceneUtils::SplashScene,
                                    {{{-250, 520}, 300}, {{255, 390}, 220}, {{290, -250}, 180}});
    GameObject* root = scene.CreateObject("Splash");
    auto* controller = root->AddComponent<SplashController>();

    GameObject* mark = ui::Child(*root, "Logo", {0, 330});
    ui::AddImage(*mark, sprites::LogoMark, {230, 230});
    ui::MakeTileWord(*root, "Title", "PLIMSY", 104, {0, 120});
    ui::Label(*root, "Tagline", "Find the hidden words", 38, palette::Ink, {660, 60}, {0, 10}, "SPLASH_TAGLINE");

    GameObject* bar = ui::Child(*root, "ProgressBar", {0, -420});
    GameObject* track = ui::Child(*bar, "Track");
    ui::AddSliced(*track, sprites::ProgressTrack, {500, 46}, 23);
    GameObject* fill = ui::Child(*bar, "Fill");
    SlicedImage* fillImage = ui::AddSliced(*fill, sprites::ProgressFill, {0, 30}, 15, palette::FillGreen);
    bar->AddComponent<HitShape>()->SetRect({484, 30});
    auto* slider = bar->AddComponent<Slider>();
    slider->SetInteractable(false);
    slider->SetFill(fillImage);
    ui::Label(*root, "Loading", "Loading...", 30, palette::InkMuted, {500, 50}, {0, -485}, "SPLASH_LOADING");

    controller->progressBar = slider;
    controller->gdprTrigger = context.popups.Find("GDPRTrigger");
    controller->idfaTrigger = context.popups.Find("IDFATrigger");
    s.container->InjectScene(scene);
}

void ShellScenes::BuildMain(Scene& scene, ShellContext& context) {
    SceneScaffold s = BuildScaffold(scene, context, SceneUtils::MainScene,
                                    {{{-330, 500}, 250}, {{290, 250}, 170}, {{-300, -60}, 150}});
    Runtime& rt = scene.GetRuntime();
    GameObject* root = scene.CreateObject("MainView");
    auto* animation = root->AddComponent<Animation>();
    auto* view = root->AddComponent<MainView>();

    ui::MakeTileWord(*root, "Title", "PLIMSY", 100, {0, 430});
    ui::Label(*root, "Tagline", "Find the hidden words", 36, palette::Ink, {660, 56}, {0, 315}, "SPLASH_TAGLINE");

    GameObject* badge = ui::Child(*root, "LevelBadge", {0, 80});
    ui::AddImage(*badge, sprites::LogoMark, {210, 210});
    Text* level = ui::Label(*root, "Level", "Level 1", 46, palette::Ink, {500, 70}, {0, -60}, "MAIN_LEVEL", {"1"});
    level->SetBold(true);
    view->levelLabel = level->Owner().GetComponent<LocalizeText>();

    GameObject* pulse = ui::Child(*root, "PlayPulse", {0, -260});
    pulse->AddComponent<Pulse>();
    GameObject* play = ui::MakeButton(*pulse, "PlayButton", ui::ButtonStyle::Primary, {440, 170}, {0, 0}, "Play",
                                      "BUTTON_PLAY_TITLE", 76);
    view->playButton = play->GetComponent<Button>();
    // Today's daily challenge sits under the play button, where the main view's pages will
    // carry it later.
    DailyChallengeView::Create(*root, {0, -480});

    // The picture of the splash, fading away over the main view.
    GameObject* splash = FullViewImage(*root, "SplashImage", rt, SortingLayer::Overlay, 100, colors::White);
    view->gameSceneImage = splash->GetComponent<Image>();
    auto fadeOut = std::make_shared<AnimationClip>(std::string(MainView::kFadeOutSplashImage));
    fadeOut->Alpha("SplashImage", {{0.f, 1.f}, {0.5f, 0.f}}, KeyInterpolation::Smooth);
    animation->AddClip(fadeOut);
    view->animation = animation;

    view->dailyPopup = context.popups.Find("DailyChallengeTrigger");
    view->eventPopup = context.popups.Find("EventTrigger");
    auto startTrigger = std::make_shared<PopupTrigger>("MainView");
    startTrigger->useShadeBlocker = false;
    startTrigger->fullScreen = false;
    s.popups->startPopup = view;
    s.popups->startTrigger = startTrigger;
    s.container->Bind<MainView>(view);
    s.container->InjectScene(scene);
}

void ShellScenes::BuildGame(Scene& scene, ShellContext& context) {
    SceneScaffold s = BuildScaffold(scene, context, SceneUtils::GameScene, {{{-235, 440}, 170}, {{260, 410}, 200}});
    Runtime& rt = scene.GetRuntime();
    GameObject* root = scene.CreateObject("GameUI");
    auto* animation = root->AddComponent<Animation>();
    auto* entry = root->AddComponent<AnimationController>();
    entry->animation = animation;

    GameObject* top = ui::Child(*root, "TopBar", {0, 560});
    GameObject* back = ui::MakeIconButton(*top, "BackButton", sprites::IconBack, 104, {-300, 0});
    s.container->Bind<LoadMainView>(back->AddComponent<LoadMainView>());

    // The board brings its own level title; the empty stage shows the level the player is on.
    GameObject* board = ui::Child(*root, "Board");
    board->AddComponent<CanvasGroup>();
    if (!context.gameSceneContent) {
        Text* title = ui::Label(*top, "Title", "Level 1", 56, palette::Ink, {460, 80}, {0, 0}, "LEVEL_TITLE_CORE",
                                {std::to_string(context.services.CoreLevelNumber())});
        title->SetBold(true);
        GameObject* frame = ui::Child(*board, "BoardFrame", {0, -40});
        ui::AddSliced(*frame, sprites::BoardFrame, {690, 690}, 60);
    }

    GameObject* picture = FullViewImage(*root, "MainViewImage", rt, SortingLayer::Overlay, 50, colors::White);
    GameObject* black = FullViewImage(*root, "BlackFade", rt, SortingLayer::Overlay, 60, colors::Black);
    entry->mainViewImage = picture->GetComponent<Image>();
    entry->blackFadeImage = black->GetComponent<Image>();
    s.container->Bind<AnimationController>(entry);

    auto* stage = root->AddComponent<GameSceneStage>();
    stage->readsHandOff = !context.gameSceneContent;
    if (context.gameSceneContent) context.gameSceneContent(scene, *s.container, *board);
    s.container->InjectScene(scene);
}

}  // namespace plimsy
