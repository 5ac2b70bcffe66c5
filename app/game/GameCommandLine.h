// The plimsy command line. Bad input gets a one-line reason and exit code 2; --help and
// --version print and exit 0.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace plimsy {

struct GameCommandLine {
    bool fullscreen = false;
    std::string userDir;
    std::optional<std::string> lang;
    bool headless = false;
    bool fast = false;
    std::string script;
    std::string screenshotOnExit;
    std::optional<double> quitAfter;
    bool demo = false;
    std::optional<std::string> openLink;
    std::optional<std::string> cloudUrl;
    // Testing: the local date-time the game starts at (universal time taken as the same), from
    // where the clock runs on with game time.
    std::optional<DateTime> clock;
    bool highContrast = false;
    // The window's size in points (a headless run: its pixels); unset, the backend's own size.
    std::optional<int> windowWidth, windowHeight;
    bool testStore = false;
};

struct GameCommandLineResult {
    GameCommandLine options;
    std::optional<int> exitNow;  // set: print nothing more and exit with this code
};

GameCommandLineResult ParseGameCommandLine(const std::vector<std::string>& args, const std::string& version,
                                           std::ostream& out, std::ostream& err);

}  // namespace plimsy
