#include "shell/ShellGameBoard.h"

#ifdef PLIMSY_GAMEPLAY_LINKED
#include <memory>
#include <vector>

#include "GamePlay/GameController.h"
#include "GamePlay/GameSceneContent.h"
#include "LevelGeneration/DataError.h"
#include "LevelGeneration/catalogue/ShippedCatalogue.h"
#include "modes/GameMode.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/DarkModeSwitch.h"
#include "shell/DiContainer.h"
#include "shell/LoadMainView.h"
#include "shell/PopupManager.h"
#include "shell/SceneHandOff.h"
#include "shell/ShellContext.h"
#include "shell/UiPalette.h"
#endif

namespace plimsy {

#ifdef PLIMSY_GAMEPLAY_LINKED
namespace {

// The mode titles follow the selected locale; one live subscription per mode.
GameMode::TitleLocalizer TitleLocalizer() {
    auto subscription = std::make_shared<ScopedConnection>();
    return [subscription](const LocalizedTextRef& entry, int32_t argument, GameMode::TextCallback onText) {
        LocalizedString text(entry.table, entry.key, {std::to_string(argument)});
        *subscription = text.Subscribe(std::move(onText));
    };
}

std::vector<std::shared_ptr<GameMode>> LoadModes(const std::string& dataDir) {
    std::vector<std::shared_ptr<GameMode>> modes;
    try {
        const ShippedCatalogue catalogue = ShippedCatalogue::Load(dataDir);
        // Only the core mode has its own class in this build; the daily and event modes join
        // the list when they do, and the board then picks the one a hand-off asks for.
        auto core = std::make_shared<GameMode>(catalogue.Mode(GameModeType::Core));
        core->localizer = TitleLocalizer();
        modes.push_back(std::move(core));
    } catch (const DataError& e) {
        Log::Error(std::string("The game data cannot be read; the game scene has no board: ") + e.what());
    }
    return modes;
}

}  // namespace
#endif

ShellGameBoard::Content ShellGameBoard::Make(const ShellContext& context) {
#ifdef PLIMSY_GAMEPLAY_LINKED
    auto modes = LoadModes(context.dataDir);
    if (modes.empty()) return {};
    return [modes](Scene& scene, DiContainer& container, GameObject& content) {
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
        GameBoard board = BuildGameBoard(content, std::move(setup));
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
        }
    };
#else
    (void)context;
    return {};
#endif
}

}  // namespace plimsy
