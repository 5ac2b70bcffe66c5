// Facts about the running application and its window: version, platform, data folders, frame
// rate target, focus and pause, and opening links. Data folders follow the XDG base directories
// ($XDG_DATA_HOME, $XDG_CACHE_HOME, falling back to ~/.local/share and ~/.cache); an empty or
// relative value counts as unset, as that standard requires.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Input.h"
#include "platform/Signal.h"

namespace plimsy {

class IBackend;

class Application {
public:
    using GetEnv = std::function<const char*(const char*)>;

    Application(IBackend& backend, std::string version, std::string appFolderName, GetEnv getEnv);

    const std::string& Version() const { return version_; }
    std::string PlatformName() const;
    bool IsMobilePlatform() const;

    // Created on first use; tests may point them elsewhere.
    const std::filesystem::path& PersistentDataPath();
    const std::filesystem::path& TemporaryCachePath();
    void SetDataPaths(std::filesystem::path persistent, std::filesystem::path cache);

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int VSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int count) { vSyncCount_ = count; }

    // Opens https: and mailto: links only; anything else (file:, javascript:, custom schemes,
    // text with spaces or control characters) is refused and reported false.
    bool OpenURL(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);

    bool IsFocused() const { return focused_; }
    bool IsPaused() const { return paused_; }
    bool QuitRequested() const { return quitRequested_; }
    void Quit() { quitRequested_ = true; }
    Signal<bool> OnFocusChanged;  // true: gained
    Signal<bool> OnPauseChanged;  // true: paused
    Signal<> OnQuitRequested;

    void HandleLifecycle(LifecycleKind kind);

    // XDG folder resolution, for the app folder below it: variable, or home + fallback.
    static std::filesystem::path ResolveXdgFolder(const GetEnv& getEnv, const char* variable, const char* homeFallback,
                                                  const std::string& appFolderName);

private:
    IBackend& backend_;
    std::string version_;
    std::string appFolder_;
    GetEnv getEnv_;
    std::filesystem::path persistent_, cache_;
    bool persistentReady_ = false, cacheReady_ = false;
    int targetFrameRate_ = 60;
    int vSyncCount_ = 0;
    bool focused_ = true, paused_ = false, quitRequested_ = false;
};

}  // namespace plimsy
