// Where the player's files live on a desktop: the XDG base folders resolved by our own rules
// (an empty or relative value counts as unset), or one folder given by --user-dir.
#pragma once

#include <optional>
#include <string>

namespace plimsy {

class UserFolders {
public:
    // $XDG_DATA_HOME/plimsy, else $HOME/.local/share/plimsy; the override when one is set.
    static std::string DataDir();
    // $XDG_CACHE_HOME/plimsy, else $HOME/.cache/plimsy; <override>/cache when one is set.
    static std::string CacheDir();
    // $XDG_CONFIG_HOME/plimsy, else $HOME/.config/plimsy; the override when one is set.
    static std::string ConfigDir();
    // Every user file in one folder (--user-dir); an empty text removes the override.
    static void SetOverride(const std::string& dir);
    // Creates the folder and its parents; returns an error text on failure.
    static std::optional<std::string> EnsureExists(const std::string& dir);
};

}  // namespace plimsy
