// The game as one object over a runtime: it prepares the user folder, the device settings and
// the localisation tables, starts the services, registers the three scenes and opens the
// splash scene. The desktop executable and the headless tests drive the same object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plimsy {

class Runtime;

struct GameOptions {
    std::string userDir;                  // empty: the XDG folders (UserFolders in src/services/local)
    std::optional<std::string> locale;    // --lang
    bool demo = false;                    // --demo (later)
    std::optional<std::string> openLink;  // --open-link URL
    std::optional<std::string> cloudUrl;  // --cloud URL (later)
    bool testStore = false;               // --test-store: real-money products through the test store
};

class GameApp {
public:
    GameApp(Runtime& runtime, GameOptions options);
    ~GameApp();
    void Start();                         // registers the scenes and loads the splash scene
    std::string ActiveSceneName() const;  // "SplashScene", "MainScene", "GameScene"
    std::string TopPopupName() const;     // "" when no popup is open
    std::vector<std::string> OpenPopupNames() const;

private:
    struct Impl;
    // Puts the game's services into the current session, in order; returns the user folder.
    std::string PutServices(Impl& s);
    Runtime& runtime_;
    GameOptions options_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy
