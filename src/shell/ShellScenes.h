// The three scenes as builders: each scene gets its container, camera colour, background,
// clouds and popup system (shade, two canvases, the popup manager with the scene's automatic
// triggers), and then its own screen: the splash, the main view, or the game scene's stage.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Math2D.h"

namespace plimsy {

class DiContainer;
class GameObject;
class PopupManager;
class Scene;
struct ShellContext;

// A still cloud of the scene's sky: where, and how wide.
struct CloudPlacement {
    Vec2 position;
    float width = 200;
};

struct SceneScaffold {
    DiContainer* container = nullptr;
    PopupManager* popups = nullptr;
    GameObject* canvas = nullptr;
    GameObject* overlayCanvas = nullptr;
};

class ShellScenes {
public:
    // Registers "SplashScene", "MainScene" and "GameScene".
    static void Register(ShellContext& context);

    // Two drifting clouds join the still ones.
    static SceneScaffold BuildScaffold(Scene& scene, ShellContext& context, std::string_view sceneName,
                                       const std::vector<CloudPlacement>& clouds = {});
    static void BuildSplash(Scene& scene, ShellContext& context);
    static void BuildMain(Scene& scene, ShellContext& context);
    static void BuildGame(Scene& scene, ShellContext& context);
};

}  // namespace plimsy
