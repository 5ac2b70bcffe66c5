#include "GameSceneContent.h"

#include <algorithm>

#include "BonusWordBag.h"
#include "GameController.h"
#include "GameGrid.h"
#include "GameTimer.h"
#include "TutorialHelper.h"
#include "WordIndicator.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"

namespace plimsy {

namespace {
// Keeps the wiring between the board's parts for as long as the board lives.
class BoardWiring : public Component {
public:
    BoardWiring() { SetWantsUpdate(false); }
    std::vector<ScopedConnection> connections;
};
}  // namespace

BoardPlacement PlaceBoard(float boardHeight, float bannerHeight, float topBarBottom, float bottomControlsTop) {
    // Clear of the board by a finger's tip, clear of the top bar by a hair.
    constexpr float kAboveBoard = 55, kBelowTopBar = 8, kMinAboveBoard = 8;
    BoardPlacement at;
    const float halfBanner = bannerHeight * 0.5f;
    at.indicatorY = std::min(boardHeight * 0.5f + kAboveBoard + halfBanner, topBarBottom - kBelowTopBar - halfBanner);
    const float boardTop = at.indicatorY - halfBanner - kMinAboveBoard;
    if (boardTop < boardHeight * 0.5f) {
        // Down as far as needed, but never onto the controls below.
        const float room = std::max(0.f, (boardHeight * -0.5f) - bottomControlsTop);
        at.gridY = -std::min(boardHeight * 0.5f - boardTop, room);
    }
    return at;
}

GameBoard BuildGameBoard(GameObject& root, GameBoardSetup setup) {
    Runtime& rt = root.GetRuntime();
    GameBoard b;

    GameObject* controllerObject = rt.CreateObject("GameController", &root);
    b.controller = controllerObject->AddComponent<GameController>();
    b.controller->gameModes = setup.gameModes;
    GameObject* titleObject = rt.CreateObject("LevelTitle", controllerObject);
    titleObject->SetLocalPosition({0, 560});
    b.controller->title = titleObject->AddComponent<Text>("", 52);
    b.controller->title->SetSize({460, 80});
    b.timer = controllerObject->AddComponent<GameTimer>();
    b.timer->gameController = b.controller;
    b.timer->isPopupShowing = setup.isPopupShowing;
    b.controller->timer = b.timer;

    GameObject* gridObject = rt.CreateObject("GameGrid", &root);
    b.grid = gridObject->AddComponent<GameGrid>();
    b.grid->gameController = b.controller;
    b.grid->isPopupShowing = setup.isPopupShowing;

    GameObject* indicatorObject = rt.CreateObject("WordIndicator", &root);
    b.indicator = WordIndicator::Create(*indicatorObject);

    GameObject* bagObject = rt.CreateObject("BonusWordBag", &root);
    bagObject->SetLocalPosition({-290, -500});
    b.bag = BonusWordBag::Create(*bagObject);
    b.bag->oneGemItem = setup.oneGemItem;
    b.bag->addGemsToCounter = setup.addGemsToCounter;
    b.bag->screenWidthPixels = static_cast<float>(rt.Backend().Window().width);
    b.indicator->animateToPos = bagObject;
    b.controller->bonusWordBag = b.bag;

    GameObject* tutorialObject = rt.CreateObject("TutorialHelper", &root);
    b.tutorial = tutorialObject->AddComponent<TutorialHelper>();
    b.tutorial->gameController = b.controller;
    b.tutorial->gameGrid = b.grid;
    b.tutorial->bonusWordBag = bagObject;
    b.tutorial->isPopupShowing = setup.isPopupShowing;
    b.tutorial->showTutorialPopup = setup.showTutorialPopup;
    b.tutorial->keepFullFrameRate = setup.keepFullFrameRate;
    b.grid->tutorialHelper = b.tutorial;

    GameController* controller = b.controller;
    GameGrid* grid = b.grid;
    WordIndicator* indicator = b.indicator;
    BonusWordBag* bag = b.bag;
    if (setup.showWordBag)
        bag->onClick = [controller, show = setup.showWordBag] { show(controller->FoundWordBagWords()); };

    auto* wiring = root.AddComponent<BoardWiring>();
    wiring->connections.emplace_back(controller->OnChangesToSequence.Connect(
        [indicator](const WordSequence& s) { indicator->OnSequenceChanged(s); }));
    wiring->connections.emplace_back(
        controller->OnWordBagFound.Connect([indicator](const std::string& w) { indicator->OnWordBagFound(w); }));
    wiring->connections.emplace_back(
        controller->OnWordBagFound.Connect([bag](const std::string& w) { bag->OnWordBagFound(w); }));
    wiring->connections.emplace_back(controller->OnWordRejected.Connect(
        [indicator](const WordSequence& s, bool alreadyFound) { indicator->OnWordRejected(s, alreadyFound); }));
    const float topBarBottom = setup.topBarBottom, bottomControlsTop = setup.bottomControlsTop;
    wiring->connections.emplace_back(grid->OnGridSetupFinished.Connect([=] {
        const BoardPlacement at = PlaceBoard(grid->Height(), WordIndicator::kBannerHeight, topBarBottom,
                                             bottomControlsTop);
        grid->Owner().SetLocalPosition({0, at.gridY});
        indicator->Owner().SetLocalPosition({0, at.indicatorY});
        bag->OnGridSetupFinished(static_cast<int32_t>(controller->FoundWordBagWords().size()));
    }));

    b.controller->setup = std::move(setup);
    return b;
}

}  // namespace plimsy
