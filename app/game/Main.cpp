// plimsy: the game. A window on SDL2 by default; --headless runs the same game without one
// (virtual clock, recorded drawing), --fast runs virtual time as fast as the machine allows, and
// --script plays a scripted session (see Script.h), --demo plays by itself (DemoPlayer.h). Exit
// codes: 0 fine, 1 a failed script check, a fault the demonstration player saw, or a runtime
// failure (no display, or a player folder another game holds, among them), 2 bad arguments or a
// bad script.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "AssetPaths.h"
#include "DemoPlayer.h"
#include "GameCommandLine.h"
#include "GameProbe.h"
#include "RuntimeScriptHost.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "platform/DateTime.h"
#include "runtime/Application.h"
#include "runtime/RealTimeLoop.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/headless/HeadlessApp.h"
#include "services/local/PlayerFolderLock.h"
#include "services/local/UserFolders.h"

#ifdef PLIMSY_HAVE_SDL
#include "runtime/sdl/SdlAudio.h"
#include "runtime/sdl/SdlBackend.h"
#include "runtime/sdl/SdlClipboard.h"
#include "runtime/sdl/SoundSynth.h"
#endif
#include "GamePlay/BoardLook.h"
#include "platform/Clipboard.h"
#include "shell/GameApp.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Session {
    std::unique_ptr<HeadlessApp> headless;
#ifdef PLIMSY_HAVE_SDL
    std::unique_ptr<SdlBackend> window;
#endif
    std::unique_ptr<Runtime> windowRuntime;
    Runtime* runtime = nullptr;
    std::function<void(const InputEvent&)> inject;

    ~Session() {
        // The runtime goes before the backend it draws with.
        windowRuntime.reset();
        headless.reset();
    }
};

// Builds the backend and the runtime over it; an error text when that is impossible.
std::string StartSession(const GameCommandLine& o, const AssetPaths& paths, Session& s) {
    RuntimeOptions ro;
    ro.version = PLIMSY_VERSION;
    if (o.headless) {
        HeadlessAppOptions ho;
        ho.runtime = ro;
        if (o.windowWidth) {
            ho.windowWidth = *o.windowWidth;
            ho.windowHeight = *o.windowHeight;
        }
        s.headless = std::make_unique<HeadlessApp>(ho);
        s.runtime = &s.headless->Rt();
        s.inject = [app = s.headless.get()](const InputEvent& e) { app->Inject(e); };
#ifdef PLIMSY_HAVE_SDL
        // Sounds last as long as their recipes say, as they would with a device.
        for (const auto& [name, recipe] : LoadSoundRecipes(paths.assets / "sounds"))
            s.headless->Audio().SetClipLength(name, recipe.Duration());
#endif
        return {};
    }
#ifdef PLIMSY_HAVE_SDL
    SdlBackendOptions so;
    so.fullscreen = o.fullscreen;
    if (o.windowWidth) {
        so.width = *o.windowWidth;
        so.height = *o.windowHeight;
    }
    so.assetsDir = paths.assets;
    so.sound = !o.fast;  // sped-up time makes noise, not sound
    std::string error;
    s.window = SdlBackend::Create(so, error);
    if (!s.window) return error;
    s.windowRuntime = std::make_unique<Runtime>(*s.window, ro);
    s.runtime = s.windowRuntime.get();
    s.inject = [w = s.window.get()](const InputEvent& e) { w->Inject(e); };
    Clipboard::Install(std::make_shared<SdlClipboard>());
    return {};
#else
    (void)paths;
    return "this plimsy was built without the SDL backend: run it with --headless";
#endif
}

int Run(const GameCommandLine& o) {
    std::optional<Script> script;
    if (!o.script.empty()) {
        try {
            script = LoadScript(o.script);
        } catch (const ScriptError& e) {
            std::cerr << "plimsy: " << e.what() << "\n";
            return 2;
        }
    }
    // Before anything reads or writes a player file: a second game on the same folder would
    // save over the first one's progress.
    std::string lockError;
    const auto folderLock = PlayerFolderLock::Acquire(o.userDir.empty() ? UserFolders::DataDir() : o.userDir,
                                                      lockError);
    if (!folderLock) {
        std::cerr << "plimsy: " << lockError << "\n";
#ifdef PLIMSY_HAVE_SDL
        // Someone started this from a menu and would not see the terminal; nobody watches a fast run.
        if (!o.headless && !o.fast) SdlBackend::ShowErrorBox("Plimsy is already running", lockError);
#endif
        return 1;
    }
    const AssetPaths paths = FindAssetPaths(RunningExecutable(), PLIMSY_INSTALLED_SHARE, PLIMSY_SOURCE_ROOT);
    // The game's library reads its shipped data from here.
    if (!paths.data.empty()) setenv("PLIMSY_DATA_DIR", paths.data.c_str(), 0);
    if (!paths.assets.empty()) setenv("PLIMSY_ASSETS_DIR", paths.assets.c_str(), 0);

    // A clock set for testing (here or by the script) starts before anything reads the date,
    // and is the device's clock again once the session is over.
    struct ClockReset {
        ~ClockReset() { Clock::ClearOverride(); }
    } clockReset;
    if (o.clock) Clock::SetOverride(*o.clock, 0, ClockPace::GameTime);

    // The game session owns every service of the run: made before the window and runtime, it
    // goes after them.
    ScopedSession gameSession;
    Session s;
    if (std::string error = StartSession(o, paths, s); !error.empty()) {
        std::cerr << "plimsy: " << error << "\n";
        return 1;
    }
    Runtime& rt = *s.runtime;
    if (!o.userDir.empty()) rt.App().SetDataPaths(o.userDir, std::filesystem::path(o.userDir) / "cache");

    RuntimeScriptHostHooks hooks;
    hooks.inject = s.inject;
    GameOptions go;
    go.userDir = o.userDir;
    go.locale = o.lang;
    go.demo = o.demo;
    go.openLink = o.openLink;
    go.cloudUrl = o.cloudUrl;
    go.testStore = o.testStore;
    if (o.highContrast) ForceHighContrastLook(true);
    auto game = std::make_unique<GameApp>(rt, go);
    game->Start();
    hooks.activeScene = [&game] { return game->ActiveSceneName(); };
    hooks.topPopup = [&game] { return game->TopPopupName(); };
    GameProbe probe(rt);
    hooks.wordPath = [&probe](int word, std::string& error) -> std::optional<std::vector<Vec2>> {
        size_t index = static_cast<size_t>(word - 1);
        if (word == kNextUnfoundWord) {
            for (index = 0; index < probe.HiddenWordCount() && probe.HiddenWordFound(index); ++index) {
            }
            if (probe.BoardReady() && index == probe.HiddenWordCount()) {
                error = "every hidden word of the board is found";
                return std::nullopt;
            }
        }
        auto path = probe.HiddenWordPath(index, error);
        return path ? std::optional(path->points) : std::nullopt;
    };
    hooks.bonusWordPath = [&probe](std::string& error) -> std::optional<std::vector<Vec2>> {
        auto path = probe.BonusWordPath(error);
        return path ? std::optional(path->points) : std::nullopt;
    };
    hooks.recordField = [&probe](const std::string& field, std::string& error) {
        return probe.RecordField(field, error);
    };
    hooks.buttonPoint = [&probe](const std::string& name) { return probe.ButtonDesignPoint(name); };
    hooks.moveOnPoint = [&probe, &game](bool withShade) -> std::optional<Vec2> {
        return probe.MoveOnPoint(game->TopPopupName(), withShade);
    };
    hooks.wordsLeft = [&probe] {
        return probe.BoardReady() ? static_cast<int>(probe.HiddenWordCount() - probe.HiddenWordsFound()) : -1;
    };
    RuntimeScriptHost host(rt, hooks);
    std::optional<ScriptRunner> runner;
    if (script) runner.emplace(std::move(*script), host);
    std::optional<DemoPlayer> demo;
    if (o.demo) {
        DemoPlayerHooks dh;
        dh.now = [&rt] { return rt.GetTime().UnscaledNow(); };
        dh.activeScene = [&host] { return host.ActiveScene(); };
        dh.topPopup = [&host] { return host.TopPopup(); };
        dh.inject = s.inject;
        dh.designToWindow = [&host](Vec2 design) { return host.DesignToWindow(design); };
        demo.emplace(probe, std::move(dh), std::cout);
    }

    // Without a window or in fast mode nobody is watching: the session ends with its script.
    const bool unattended = o.headless || o.fast;

    RealTimeLoop loop(rt);
    int exitCode = 0;
    while (true) {
        // A script starts once the first scene is on screen: loaded at the end of the first
        // frame, drawn in the second.
        if (runner && rt.GetTime().FrameCount() >= 2) {
            const ScriptRunner::State state = runner->BeforeFrame();
            if (state == ScriptRunner::State::Failed) {
                std::cerr << "plimsy: " << runner->Error() << "\n";
                exitCode = 1;
                break;
            }
            if (state == ScriptRunner::State::Quit) break;
            if (state == ScriptRunner::State::Finished && unattended && !o.quitAfter) break;
        }
        if (o.quitAfter && rt.GetTime().UnscaledNow() + 1e-9 >= *o.quitAfter) break;
        if (demo && rt.GetTime().FrameCount() >= 2) demo->BeforeFrame();
        if (s.headless) {
            const auto start = std::chrono::steady_clock::now();
            s.headless->Frame();
            if (!o.fast) std::this_thread::sleep_until(start + std::chrono::duration<double>(kStep));
        } else if (o.fast) {
            // Virtual time in a window too: answers other threads owe land in the frame after
            // their request (the headless frame waits the same way), whatever the machine's load.
            rt.MainThread().AwaitOwed();
            rt.Frame(kStep);
        } else if (!loop.Step()) {
            break;
        }
        if (rt.App().QuitRequested()) break;
    }
    if (!o.screenshotOnExit.empty()) {
        if (const std::string error = host.Screenshot(o.screenshotOnExit); !error.empty()) {
            std::cerr << "plimsy: " << error << "\n";
            if (exitCode == 0) exitCode = 1;
        }
    }
    if (demo) {
        std::cout << demo->Summary() << std::endl;
        // A soak run fails on what it saw go wrong.
        if (demo->Faults() > 0 && exitCode == 0) exitCode = 1;
    }
    game.reset();
    return exitCode;
}

}  // namespace
}  // namespace plimsy

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = plimsy::ParseGameCommandLine(args, PLIMSY_VERSION, std::cout, std::cerr);
    if (parsed.exitNow) return *parsed.exitNow;
    return plimsy::Run(parsed.options);
}
