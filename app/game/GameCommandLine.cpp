#include "GameCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include <CLI/CLI.hpp>

namespace plimsy {
namespace {

std::string CheckLocale(const std::string& v) {
    const bool ok = !v.empty() && v.size() <= 16 && std::isalpha(static_cast<unsigned char>(v.front())) &&
                    std::all_of(v.begin(), v.end(), [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
                    });
    return ok ? std::string() : "a locale such as en, sv or de-DE";
}

std::string CheckWebUrl(const std::string& v) {
    const bool scheme = v.rfind("https://", 0) == 0 || v.rfind("http://", 0) == 0;
    const bool clean = std::none_of(v.begin(), v.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c));
    });
    return scheme && clean && v.size() > 8 ? std::string() : "an http:// or https:// address";
}

// Minutes at least: a day-boundary test needs the hour, and a script sets anything finer.
std::string CheckClock(const std::string& v) {
    return v.size() >= 16 && DateTime::ParseIsoDateTime(v) ? std::string() : "a date-time YYYY-MM-DDTHH:MM";
}

// Small enough for a phone held sideways, large enough for any screen.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& v) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (w < 100 || h < 100 || w > 8192 || h > 8192) return std::nullopt;
    return std::pair{w, h};
}

std::string CheckWindowSize(const std::string& v) {
    return ParseWindowSize(v) ? std::string() : "a size WIDTHxHEIGHT, 100 to 8192 each, such as 1600x900";
}

}  // namespace

GameCommandLineResult ParseGameCommandLine(const std::vector<std::string>& args, const std::string& version,
                                           std::ostream& out, std::ostream& err) {
    GameCommandLineResult result;
    GameCommandLine& o = result.options;
    CLI::App app{"Plimsy, a word-search puzzle game.", "plimsy"};
    app.set_version_flag("--version", "plimsy " + version);
    bool windowed = false;
    auto* full = app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    auto* win = app.add_flag("--windowed", windowed, "Start in a window (the default)");
    full->excludes(win);
    app.add_option("--user-dir", o.userDir, "Keep every user file in this one folder")->type_name("DIR");
    app.add_option("--lang", o.lang, "Language of the game, e.g. en, sv, fr, de, nb, es, it, da")
        ->type_name("LOCALE")
        ->check(CLI::Validator(CheckLocale, "LOCALE"));
    auto* headless = app.add_flag("--headless", o.headless, "No window: run on the headless backend");
    app.add_flag("--fast", o.fast, "Virtual time, as fast as the machine allows");
    app.add_option("--script", o.script, "Play a scripted session from FILE")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot-on-exit", o.screenshotOnExit, "Save the last screen as a PNG on exit")
        ->type_name("FILE");
    app.add_option("--quit-after", o.quitAfter, "Quit after this many seconds of game time")
        ->type_name("SECONDS")
        ->check(CLI::NonNegativeNumber);
    auto* demo = app.add_flag("--demo", o.demo, "Play level after level by itself, for showcases and soak runs");
    app.add_option("--open-link", o.openLink, "Open the game through an invitation link (URL)")
        ->type_name("URL")
        ->check(CLI::Validator(CheckWebUrl, "URL"));
    // The environment is the standing setting (a kiosk or a test rig); the flag wins for one run.
    app.add_option("--cloud", o.cloudUrl, "Use the cloud backend at this address")
        ->type_name("URL")
        ->envname("PLIMSY_CLOUD_URL")
        ->check(CLI::Validator(CheckWebUrl, "URL"));
    std::optional<std::string> clock;
    app.add_option("--clock", clock, "Start the game's clock at this local date-time; it runs on with game time")
        ->type_name("YYYY-MM-DDTHH:MM")
        ->check(CLI::Validator(CheckClock, ""))
        ->group("Testing");
    app.add_flag("--test-store", o.testStore,
                 "Sell gem packs through the test store: each purchase is confirmed on a dialog, no money is charged")
        ->group("Testing");
    app.add_flag("--high-contrast", o.highContrast,
                 "Board letters in the high-contrast look (kept as this device's setting)");
    std::optional<std::string> windowSize;
    app.add_option("--window-size", windowSize, "Open the window this many points wide and high")
        ->type_name("WIDTHxHEIGHT")
        ->check(CLI::Validator(CheckWindowSize, ""));
    headless->excludes(full);
    // Two drivers would fight over the same finger.
    demo->excludes(app.get_option("--script"));

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        result.exitNow = 0;
    } catch (const CLI::CallForVersion&) {
        out << "plimsy " << version << "\n";
        result.exitNow = 0;
    } catch (const CLI::ParseError& e) {
        err << "plimsy: " << e.what() << "\nRun 'plimsy --help' to see the options.\n";
        result.exitNow = 2;
    }
    if (clock) o.clock = DateTime::ParseIsoDateTime(*clock);
    if (windowSize) {
        const auto size = ParseWindowSize(*windowSize);
        o.windowWidth = size->first;
        o.windowHeight = size->second;
    }
    return result;
}

}  // namespace plimsy
