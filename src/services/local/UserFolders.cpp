#include "UserFolders.h"
#include "platform/Session.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace plimsy {
namespace {

// The folder given on the command line, for this session.
struct FolderOverride {
    std::mutex mutex;
    std::string dir;
};

FolderOverride& Folder() { return GameSession::Current().Get<FolderOverride>(); }

// The XDG rule: a value that is empty or not absolute is treated as if it were not set.
std::optional<std::string> AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v || v[0] != '/') return std::nullopt;
    return std::string(v);
}

std::string Resolve(const char* xdgName, const char* homeFallback) {
    {
        FolderOverride& folder = Folder();
        std::lock_guard lock(folder.mutex);
        if (!folder.dir.empty()) return folder.dir;
    }
    if (auto base = AbsoluteEnv(xdgName)) return *base + "/plimsy";
    if (auto home = AbsoluteEnv("HOME")) return *home + "/" + homeFallback + "/plimsy";
    // No usable home: the working folder is the only place left that is ours to write.
    return std::filesystem::current_path().string() + "/.plimsy";
}

}  // namespace

std::string UserFolders::DataDir() { return Resolve("XDG_DATA_HOME", ".local/share"); }
std::string UserFolders::ConfigDir() { return Resolve("XDG_CONFIG_HOME", ".config"); }
std::string UserFolders::CacheDir() {
    {
        FolderOverride& folder = Folder();
        std::lock_guard lock(folder.mutex);
        if (!folder.dir.empty()) return folder.dir + "/cache";
    }
    return Resolve("XDG_CACHE_HOME", ".cache");
}

void UserFolders::SetOverride(const std::string& dir) {
    FolderOverride& folder = Folder();
    std::lock_guard lock(folder.mutex);
    folder.dir = dir.empty() ? std::string() : std::filesystem::absolute(dir).lexically_normal().string();
}

std::optional<std::string> UserFolders::EnsureExists(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return dir + ": " + ec.message();
    return std::nullopt;
}

}  // namespace plimsy
