/*
 * Chooses the data folder by the first rule that holds; an environment variable set to nothing
 * counts as unset.
 */
#include "shell/ShellData.h"

#include <cstdlib>
#include <filesystem>

namespace plimsy {

std::string ShellData::DataDir() {
    if (const char* env = std::getenv("PLIMSY_DATA_DIR"); env && *env) return env;
#ifdef PLIMSY_SHELL_DATA_DIR
    std::error_code ec;
    // With an error code a failed lookup gives false instead of throwing.
    if (std::filesystem::is_directory(PLIMSY_SHELL_DATA_DIR, ec)) return PLIMSY_SHELL_DATA_DIR;
#endif
    return "data";
}

}  // namespace plimsy
