// What the shell's scenes share for the whole run: the runtime, the start-up services, the
// shipped data they read (popup triggers, colour tables, links) and the optional content the
// game library puts into the game scene. GameApp owns it; every scene's container binds it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/DarkModeController.h"
#include "shell/PopupCatalogue.h"

namespace plimsy {

class DiContainer;
class IStartupServices;
class Runtime;
class Scene;
class GameObject;

struct ShellLinks {
    std::string termsOfUse;
    std::string privacyPolicy;
};

struct ShellContext {
    ShellContext(Runtime& rt, IStartupServices& startup) : runtime(rt), services(startup) {}

    Runtime& runtime;
    IStartupServices& services;
    PopupCatalogue popups;
    DarkModeColors colors;
    ShellLinks links;
    std::string dataDir;
    // The board and its screens, built into the game scene under `content` when the game
    // library provides them; the shell's game scene is otherwise an empty stage.
    std::function<void(Scene&, DiContainer&, GameObject& content)> gameSceneContent;

    // "<dataDir>/<relative>".
    std::string DataPath(const std::string& relative) const { return dataDir + "/" + relative; }
};

}  // namespace plimsy
