#include "UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace plimsy {
namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::string& Override() {
    static std::string dir;
    return dir;
}

// The XDG rule: a value that is empty or not absolute is treated as if it were not set.
std::optional<std::string> AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v || v[0] != '/') return std::nullopt;
    return std::string(v);
}

std::string Resolve(const char* xdgName, const char* homeFallback) {
    {
        std::lock_guard lock(Mutex());
        if (!Override().empty()) return Override();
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
        std::lock_guard lock(Mutex());
        if (!Override().empty()) return Override() + "/cache";
    }
    return Resolve("XDG_CACHE_HOME", ".cache");
}

void UserFolders::SetOverride(const std::string& dir) {
    std::lock_guard lock(Mutex());
    Override() = dir.empty() ? std::string() : std::filesystem::absolute(dir).lexically_normal().string();
}

std::optional<std::string> UserFolders::EnsureExists(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return dir + ": " + ec.message();
    return std::nullopt;
}

}  // namespace plimsy
