#include "AssetPaths.h"

#include <cstdlib>
#include <vector>

namespace plimsy {
namespace fs = std::filesystem;
namespace {

fs::path FromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? fs::path(v) : fs::path();
}

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

}  // namespace

fs::path RunningExecutable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

AssetPaths FindAssetPaths(const fs::path& executable, const std::string& installedShare, const fs::path& sourceRoot) {
    AssetPaths out;
    std::vector<fs::path> roots;
    if (!executable.empty() && !installedShare.empty())
        roots.push_back((executable.parent_path() / installedShare).lexically_normal());
    if (!sourceRoot.empty()) roots.push_back(sourceRoot);
    for (const fs::path& root : roots) {
        if (out.assets.empty() && IsDir(root / "assets")) out.assets = root / "assets";
        if (out.data.empty() && IsDir(root / "data")) out.data = root / "data";
    }
    if (fs::path env = FromEnv("PLIMSY_ASSETS_DIR"); !env.empty()) out.assets = env;
    if (fs::path env = FromEnv("PLIMSY_DATA_DIR"); !env.empty()) out.data = env;
    return out;
}

}  // namespace plimsy
