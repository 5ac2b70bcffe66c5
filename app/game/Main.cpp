// plimsy: the game. A window on SDL2 by default; --headless runs the same game without one
// (virtual clock, recorded drawing), --fast runs virtual time as fast as the machine allows, and
// --script plays a scripted session (see Script.h). Exit codes: 0 fine, 1 a failed script check
// or a runtime failure (no display among them), 2 bad arguments or a bad script.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "AssetPaths.h"
#include "GameCommandLine.h"
#include "RuntimeScriptHost.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "runtime/Application.h"
#include "runtime/RealTimeLoop.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/headless/HeadlessApp.h"

#ifdef PLIMSY_HAVE_SDL
#include "runtime/sdl/SdlAudio.h"
#include "runtime/sdl/SdlBackend.h"
#include "runtime/sdl/SoundSynth.h"
#endif
#include "shell/GameApp.h"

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
    so.assetsDir = paths.assets;
    so.sound = !o.fast;  // sped-up time makes noise, not sound
    std::string error;
    s.window = SdlBackend::Create(so, error);
    if (!s.window) return error;
    s.windowRuntime = std::make_unique<Runtime>(*s.window, ro);
    s.runtime = s.windowRuntime.get();
    s.inject = [w = s.window.get()](const InputEvent& e) { w->Inject(e); };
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
    const AssetPaths paths = FindAssetPaths(RunningExecutable(), PLIMSY_INSTALLED_SHARE, PLIMSY_SOURCE_ROOT);
    // The game's library reads its shipped data from here.
    if (!paths.data.empty()) setenv("PLIMSY_DATA_DIR", paths.data.c_str(), 0);
    if (!paths.assets.empty()) setenv("PLIMSY_ASSETS_DIR", paths.assets.c_str(), 0);

    // The demonstration player and invitation links are accepted by the parser but not built
    // yet; saying so beats starting a game that silently ignores them.
    if (o.demo || o.openLink) {
        std::cerr << "plimsy: " << (o.demo ? "--demo" : "--open-link")
                  << " is not available in this version yet\n";
        return 2;
    }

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
    auto game = std::make_unique<GameApp>(rt, go);
    game->Start();
    hooks.activeScene = [&game] { return game->ActiveSceneName(); };
    hooks.topPopup = [&game] { return game->TopPopupName(); };
    RuntimeScriptHost host(rt, hooks);
    std::optional<ScriptRunner> runner;
    if (script) runner.emplace(std::move(*script), host);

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
        // Start-up answers come from other threads: a check waiting for one gives them real
        // time, or fast game time would run out before a loaded machine answers.
        if (o.fast && runner && runner->WaitingOnCheck()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (s.headless) {
            const auto start = std::chrono::steady_clock::now();
            s.headless->Frame();
            if (!o.fast) std::this_thread::sleep_until(start + std::chrono::duration<double>(kStep));
        } else if (o.fast) {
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
