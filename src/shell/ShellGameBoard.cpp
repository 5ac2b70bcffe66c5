#include "shell/ShellGameBoard.h"

#include <memory>
#include <vector>

#include "GamePlay/GameController.h"
#include "GamePlay/GameGrid.h"
#include "GamePlay/GameSceneContent.h"
#include "GamePlay/GameTimer.h"
#include "GamePlay/HintController.h"
#include "GamePlay/TutorialHelper.h"
#include "economy/ItemCatalogue.h"
#include "economy/LevelRewards.h"
#include "LevelGeneration/DataError.h"
#include "LevelGeneration/catalogue/ShippedCatalogue.h"
#include "modes/DailyGameMode.h"
#include "modes/GameMode.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/DarkModeSwitch.h"
#include "shell/DiContainer.h"
#include "shell/HintPricePopup.h"
#include "shell/LevelCompletePopup.h"
#include "shell/LoadMainView.h"
#include "shell/PopupManager.h"
#include "shell/SceneHandOff.h"
#include "shell/ShellContext.h"
#include "shell/UiPalette.h"
#include "shell/BatterySaveController.h"
#include "shell/tutorial/TutorialPopup.h"
#include "shell/wordbag/WordBagPopup.h"
#include "shell/complete/BrillianceController.h"
#include "shell/complete/ClaimPopupOpener.h"
#include "shell/complete/LevelEndFastForward.h"
#include "shell/ads/AdServices.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/ShopPopup.h"
#include "shell/shop/ShopScreens.h"
#include "shell/ShippedData.h"
#include "shell/shop/WalletIndicator.h"

namespace plimsy {

namespace {

// Far enough from the right edge that the sale badge, turning on its corner, stays on screen.
constexpr Vec2 kWalletPosition{200, 462};

// The mode titles follow the selected locale; one live subscription per mode.
GameMode::TitleLocalizer TitleLocalizer() {
    auto subscription = std::make_shared<ScopedConnection>();
    return [subscription](const LocalizedTextRef& entry, int32_t argument, GameMode::TextCallback onText) {
        LocalizedString text(entry.table, entry.key, {std::to_string(argument)});
        *subscription = text.Subscribe(std::move(onText));
    };
}

std::vector<std::shared_ptr<GameMode>> LoadModes() {
    std::vector<std::shared_ptr<GameMode>> modes;
    // An unreadable catalogue was reported when it was read.
    const std::shared_ptr<const ShippedCatalogue> catalogue = ShippedData::Current().levels;
    if (!catalogue) return modes;
    // The event mode joins the list when it has its own class; until then an event hand-off
    // plays the core mode.
    try {
        auto core = std::make_shared<GameMode>(catalogue->Mode(GameModeType::Core));
        core->localizer = TitleLocalizer();
        modes.push_back(std::move(core));
        auto daily = std::make_shared<DailyGameMode>(catalogue->Mode(GameModeType::Daily));
        daily->localizer = TitleLocalizer();
        modes.push_back(std::move(daily));
    } catch (const DataError& e) {
        Log::Error(std::string("The game data cannot be read; the game scene has no board: ") + e.what());
    }
    return modes;
}

}  // namespace

ShellGameBoard::Content ShellGameBoard::Make(const ShellContext& context) {
    auto modes = LoadModes();
    if (modes.empty()) return {};
    // The session's one copy: the rewards' items and the shop's are the same items.
    std::shared_ptr<const ItemCatalogue> items = ShippedData::Current().items;
    LevelRewards::Current().items = {items->Find("pack_complete_gems"), items->Find("daily_complete_gems"),
                                     items->Find("brilliance_goal_gems")};
    LevelCompletePopup::SessionState& completeScreen = LevelCompletePopup::Session();
    completeScreen.claimTrigger = complete::FindClaimTrigger(context.popups);
    completeScreen.brillianceIntroTrigger = context.popups.Find("BrillianceIntroTrigger");
    PopupTriggerPtr completeTrigger = context.popups.Find(LevelCompletePopup::kTriggerName);
    PopupTriggerPtr shopTrigger = context.popups.Find(ShopPopup::kTriggerName);
    PopupTriggerPtr hintPriceTrigger = context.popups.Find(HintPricePopup::kTriggerName);
    if (!hintPriceTrigger) hintPriceTrigger = HintPricePopup::MakeTrigger();
    PopupTriggerPtr tutorialTrigger = context.popups.Find(TutorialPopup::kTriggerName);
    if (!tutorialTrigger) tutorialTrigger = TutorialPopup::MakeTrigger();
    PopupTriggerPtr wordBagTrigger = context.popups.Find(WordBagPopup::kTriggerName);
    if (!wordBagTrigger) wordBagTrigger = WordBagPopup::MakeTrigger();
    return [modes, items, completeTrigger, shopTrigger, hintPriceTrigger, tutorialTrigger,
            wordBagTrigger](Scene& scene, DiContainer& container, GameObject& content) {
        Runtime& rt = scene.GetRuntime();
        GameBoardSetup setup;
        setup.gameModes = modes;
        Handle<PopupManager> popups(container.Resolve<PopupManager>());
        setup.isPopupShowing = [popups] { return popups && popups->IsShowingPopup(); };
        setup.readSceneParameters = [&rt] { return SceneHandOff::Take(rt); };
        setup.placeSceneParameters = [&rt](SceneParameters::Parameters parameters) {
            SceneParameters values;
            values.SceneName = std::string(SceneUtils::GameScene);
            values.parameters = std::move(parameters);
            SceneHandOff::Create(rt, std::move(values));
        };
        auto boardRef = std::make_shared<GameBoard>();
        setup.oneGemItem = items ? items->Find(ItemCatalogue::kBonusWordGem) : nullptr;
        setup.showLevelComplete = [popups, completeTrigger, boardRef](bool packCompleted, int32_t packId,
                                                                      int32_t levelIndex) {
            auto parameters = std::make_shared<LevelCompleteParameters>();
            parameters->packCompleted = packCompleted;
            parameters->packId = packId;
            parameters->levelIndex = levelIndex;
            if (GameController* c = boardRef->controller) {
                parameters->gameMode = c->GetGameModeType();
                if (LevelPack* pack = c->CurrentPack()) {
                    parameters->packLevels = static_cast<int32_t>(pack->packLevels.size());
                    parameters->comingSoonPack = pack->comingSoonPack;
                }
                parameters->bonusGems = static_cast<int32_t>(c->FoundWordBagWords().size());
            }
            // Without the popup the level must still go on.
            if (!popups || !completeTrigger || !popups->ShowPopup(completeTrigger, parameters))
                LevelCompletePopup::Session().animationsDone = true;
        };
        setup.levelCompleteAnimationsDone = [] { return LevelCompletePopup::AnimationsDone(); };
        setup.showWordBag = [popups, wordBagTrigger](const std::vector<std::string>& words) {
            auto parameters = std::make_shared<WordBagParameters>();
            parameters->words = words;
            if (popups) popups->ShowPopup(wordBagTrigger, parameters);
        };
        setup.showTutorialPopup = [popups, tutorialTrigger](const TutorialPopupRequest& request) {
            auto parameters = std::make_shared<TutorialPopupParameters>();
            parameters->locText = request.locText;
            parameters->objectToHighlight = request.objectToHighlight;
            parameters->showFinger = request.showFinger;
            parameters->fingerOffset = request.fingerOffset;
            if (popups) popups->ShowPopup(tutorialTrigger, parameters);
        };
        setup.keepFullFrameRate = [](float seconds) {
            if (BatterySaveController* saver = BatterySaveController::Existing()) saver->ForceHighRendering(seconds);
        };
        setup.topBarBottom = kWalletPosition.y - WalletIndicator::kHeight * 0.5f;
        setup.bottomControlsTop = HintController::kRowY + HintController::kButtonSize * 0.5f;
        GameBoard board = BuildGameBoard(content, std::move(setup));
        *boardRef = board;
        if (popups && board.timer) {
            Handle<GameTimer> timer(board.timer);
            // A refused popup is announced and withdrawn at once; a closing one counts as open
            // until it has gone.
            auto resumeWhenNoneOpen = [timer, popups] {
                if (timer && popups && !popups->IsShowingPopup()) timer->OnPopupsClosed();
            };
            board.timer->KeepConnection(popups->OnWillShowPopup.Connect([timer](const PopupTrigger&) {
                if (timer) timer->OnPopupWillShow();
            }));
            board.timer->KeepConnection(popups->OnWillHidePopup.Connect(resumeWhenNoneOpen));
            board.timer->KeepConnection(popups->OnPopupHidden.Connect(resumeWhenNoneOpen));
        }
        ShopScreens::AddWalletIndicator(content, kWalletPosition, &container);
        AdServices::AttachToBoard(content, board.controller->OnLevelComplete, board.controller->tryShowInterstitial,
                                  board.controller->interstitialVisible);
        BrillianceController* brilliance = BrillianceController::Create(content, board.controller);
        Handle<BrillianceController> brillianceRef(brilliance);
        board.controller->brillianceAnimating = [brillianceRef] {
            return brillianceRef && brillianceRef->IsAnimating();
        };
        {
            Handle<GameController> ending(board.controller);
            content.AddComponent<LevelEndFastForward>()->levelEnding = [ending] {
                return ending && ending->Completing();
            };
        }
        container.Bind<GameController>(board.controller);
        container.Bind<GameGrid>(board.grid);
        container.Bind<BrillianceController>(brilliance);
        if (const Item* hint = items ? items->Find(ItemCatalogue::kHintItem) : nullptr) {
            // Out of hints and gems the shop is the way on: it sells gems, and leaving it
            // without buying offers the free-gems video.
            auto openShop = [popups, shopTrigger] {
                if (popups && shopTrigger) popups->ShowPopup(shopTrigger);
            };
            // Gems go quickly at a tap each: the first hint paid in gems says what it costs.
            auto explain = [popups, hintPriceTrigger, hint](int32_t price, std::function<void()> buy) {
                auto parameters = std::make_shared<HintPriceParameters>();
                parameters->price = price;
                parameters->item = hint;
                parameters->buy = buy;
                if (!popups || !hintPriceTrigger || !popups->ShowPopup(hintPriceTrigger, parameters)) buy();
            };
            auto picture = [](GameObject& spot, const Item& item) {
                InstantiateItem(item, spot)->Owner().SetLocalScale(0.72f);
            };
            for (auto [kind, x] : {std::pair{HintKind::ShowOneTile, -HintController::kRowX},
                                   std::pair{HintKind::NextLetter, HintController::kRowX}}) {
                HintController* button = HintController::Create(content, kind, {x, HintController::kRowY}, hint,
                                                                board.grid, board.controller, picture);
                button->openShop = openShop;
                button->explainFirstPaidHint = explain;
                if (kind == HintKind::ShowOneTile && board.tutorial) board.tutorial->hintButton = button;
            }
        }
        if (Text* title = board.controller->title) {
            title->SetColor(palette::Ink);
            title->SetBold(true);
            title->Owner().AddComponent<DarkModeSwitch>();
        }
        if (LoadMainView* back = container.Resolve<LoadMainView>()) {
            Handle<GameController> controller(board.controller);
            back->sceneParameters = [controller] {
                GameMode* mode = controller ? controller->GetGameMode() : nullptr;
                return mode ? mode->GetSceneParameters() : LoadMainView::CoreParameters();
            };
            // Escape is the back button, except while the level ends: leaving then would skip the
            // level's rewards.
            if (popups) {
                Handle<LoadMainView> backRef(back);
                popups->onBackWithoutPopup = [backRef, controller] {
                    if (backRef && !(controller && controller->Completing())) backRef->LoadScene();
                };
            }
        }
    };
}

}  // namespace plimsy
