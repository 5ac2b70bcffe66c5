// Where the game's assets/ and data/ folders are: beside the installed executable
// (<prefix>/share/plimsy/{assets,data}, found from <prefix>/bin), else in the source tree the
// binary was built from. $PLIMSY_ASSETS_DIR and $PLIMSY_DATA_DIR, when set, win over both.
#pragma once

#include <filesystem>
#include <string>

namespace plimsy {

struct AssetPaths {
    std::filesystem::path assets;
    std::filesystem::path data;
};

// executable: the running binary (/proc/self/exe); installedShare: the share folder relative
// to the binary's folder; sourceRoot: the source tree; any may be empty.
AssetPaths FindAssetPaths(const std::filesystem::path& executable, const std::string& installedShare,
                          const std::filesystem::path& sourceRoot);
std::filesystem::path RunningExecutable();

}  // namespace plimsy
