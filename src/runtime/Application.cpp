#include "runtime/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "platform/Backend.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

std::filesystem::path UsableDir(const char* value) {
    if (!value || !*value) return {};
    std::filesystem::path p(value);
    return p.is_absolute() ? p : std::filesystem::path();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

void Ensure(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("Cannot create the folder " + dir.string() + ": " + ec.message());
}

}  // namespace

Application::Application(IBackend& backend, std::string version, std::string appFolderName, GetEnv getEnv)
    : backend_(backend),
      version_(std::move(version)),
      appFolder_(std::move(appFolderName)),
      getEnv_(std::move(getEnv)) {
    if (!getEnv_) getEnv_ = [](const char* name) -> const char* { return std::getenv(name); };
}

std::string Application::PlatformName() const { return backend_.PlatformName(); }

bool Application::IsMobilePlatform() const {
    const std::string p = PlatformName();
    return p == "Android" || p == "iOS";
}

std::filesystem::path Application::ResolveXdgFolder(const GetEnv& getEnv, const char* variable,
                                                    const char* homeFallback, const std::string& appFolderName) {
    if (auto dir = UsableDir(getEnv(variable)); !dir.empty()) return dir / appFolderName;
    std::filesystem::path home = UsableDir(getEnv("HOME"));
    if (home.empty()) {
        // No usable HOME: the account database still knows the home folder.
        if (const passwd* pw = getpwuid(getuid())) home = UsableDir(pw->pw_dir);
    }
    if (home.empty()) return std::filesystem::temp_directory_path() / appFolderName;
    return home / homeFallback / appFolderName;
}

const std::filesystem::path& Application::PersistentDataPath() {
    if (!persistentReady_) {
        if (persistent_.empty()) persistent_ = ResolveXdgFolder(getEnv_, "XDG_DATA_HOME", ".local/share", appFolder_);
        Ensure(persistent_);
        persistentReady_ = true;
    }
    return persistent_;
}

const std::filesystem::path& Application::TemporaryCachePath() {
    if (!cacheReady_) {
        if (cache_.empty()) cache_ = ResolveXdgFolder(getEnv_, "XDG_CACHE_HOME", ".cache", appFolder_);
        Ensure(cache_);
        cacheReady_ = true;
    }
    return cache_;
}

void Application::SetDataPaths(std::filesystem::path persistent, std::filesystem::path cache) {
    persistent_ = std::move(persistent);
    cache_ = std::move(cache);
    persistentReady_ = cacheReady_ = false;
}

bool Application::IsOpenableUrl(std::string_view url) {
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    if (StartsWithNoCase(url, "https://")) {
        const std::string_view rest = url.substr(8);
        const size_t end = rest.find_first_of("/?#");
        const std::string_view host = rest.substr(0, end);
        return !host.empty() && host.find('@') == std::string_view::npos;
    }
    if (StartsWithNoCase(url, "mailto:")) return url.size() > 7;
    return false;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Refused to open a link that is not an https: or mailto: address");
        return false;
    }
    return backend_.OpenUrl(url);
}

void Application::HandleLifecycle(LifecycleKind kind) {
    switch (kind) {
        case LifecycleKind::FocusLost:
        case LifecycleKind::FocusGained: {
            const bool gained = kind == LifecycleKind::FocusGained;
            if (focused_ == gained) return;
            focused_ = gained;
            OnFocusChanged.Invoke(gained);
            break;
        }
        case LifecycleKind::Paused:
        case LifecycleKind::Resumed: {
            const bool pause = kind == LifecycleKind::Paused;
            if (paused_ == pause) return;
            paused_ = pause;
            OnPauseChanged.Invoke(pause);
            break;
        }
        case LifecycleKind::QuitRequested:
            quitRequested_ = true;
            OnQuitRequested.Invoke();
            break;
    }
}

}  // namespace plimsy
