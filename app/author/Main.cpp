// plimsy-author: the level designers' tool. Each subcommand lives in its own Cmd*.cpp file and
// registers itself; this file owns the global flags and the error contract.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "AuthorCommon.h"
#include "platform/Log.h"

using namespace plimsy;
using namespace plimsy::author;

namespace {

// Errors are one line each, for people and for scripts that read them line by line. Quoted
// values are escaped where the message is made; this catches a line break that came in with
// a message from elsewhere (a library, the system).
std::string OneLine(std::string_view message) {
    std::string out;
    for (char c : message) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"plimsy-author: build, verify and inspect Plimsy levels, word lists, packs and player records"};
    app.set_version_flag("--version", std::string("plimsy-author ") + PLIMSY_VERSION);
    app.require_subcommand(1);
    app.fallthrough();
    auto& options = Options();
    options.dataDir = PLIMSY_DEFAULT_DATA_DIR;
    app.add_flag("--quiet,-q", options.quiet, "No progress output");
    app.add_flag("--json", options.json, "Machine-readable results where the command supports them");
    app.add_flag_callback(
        "--verbose,-v",
        [&] {
            options.verbose = true;
            Log::SetEnabled(true);
        },
        "Show the library's log lines on standard error");
    app.add_option("--data", options.dataDir, "The shipped data folder")->envname("PLIMSY_DATA_DIR");

    for (const auto& install : RegisteredCommands()) install(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version exit 0 through here; bad flags get CLI11's message and exit 2.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "plimsy-author: " << e.what() << "\n";
        std::cerr << "Run with --help for usage.\n";
        return 2;
    } catch (const AuthorError& e) {
        std::cerr << "plimsy-author: " << OneLine(e.what()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "plimsy-author: " << OneLine(e.what()) << "\n";
        return 2;
    }
    return options.exitCode;
}
