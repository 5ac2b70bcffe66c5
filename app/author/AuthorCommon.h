// Shared pieces of plimsy-author: command registration, the error contract (one clear line on
// standard error naming the file and the problem, exit 2), file helpers and the progress bar.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Types.h"

namespace CLI {
class App;
}

namespace plimsy::author {

// Exit 2 with the message; callers name the file and the problem ("FILE: problem").
class AuthorError : public std::runtime_error {
public:
    explicit AuthorError(const std::string& message) : std::runtime_error(message) {}
};

struct GlobalOptions {
    bool quiet = false;
    bool json = false;
    bool verbose = false;  // shows the library's log lines on standard error
    std::string dataDir;   // the shipped data folder (defaults to the source tree's data/)
    int exitCode = 0;      // what main returns when no error was thrown (verify: 1 = invalid)
};
GlobalOptions& Options();

// Each command file registers an installer that adds its subcommand(s) to the app.
using CommandInstaller = std::function<void(CLI::App& app)>;
bool RegisterCommand(CommandInstaller installer);
const std::vector<CommandInstaller>& RegisteredCommands();

std::string ReadFileOrThrow(const std::string& path);
std::string ReadStdin();
void WriteFileOrThrow(const std::string& path, std::string_view content);
// Parses and shape-checks a level file; AuthorError naming the file otherwise.
LevelDefinition LoadLevelFile(const std::string& path);
void SaveLevelFile(const std::string& path, const LevelDefinition& level);
LanguageCode ParseLanguageOrThrow(std::string_view text);
// The all-words list of a language as configured in the data folder (data/words/...).
std::string DefaultAllWordsPath(LanguageCode code);

// Progress on standard error when it is a terminal and --quiet is off: bar, rate, time left.
class ProgressBar {
public:
    ProgressBar(std::string label, int64_t total);
    ~ProgressBar();
    void Advance(int64_t by = 1);
    void Finish();

private:
    void Draw(bool force);
    std::string label_;
    int64_t total_;
    int64_t done_ = 0;
    bool enabled_;
    bool finished_ = false;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};

}  // namespace plimsy::author
