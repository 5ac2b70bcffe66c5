#include "AuthorCommon.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "LevelGeneration/catalogue/AuthoringFiles.h"
#include "LevelGeneration/Quote.h"

namespace plimsy::author {

GlobalOptions& Options() {
    static GlobalOptions options;
    return options;
}

static std::vector<CommandInstaller>& Installers() {
    static std::vector<CommandInstaller> installers;
    return installers;
}

bool RegisterCommand(CommandInstaller installer) {
    Installers().push_back(std::move(installer));
    return true;
}

const std::vector<CommandInstaller>& RegisteredCommands() { return Installers(); }

std::string ReadFileOrThrow(const std::string& path) {
    try {
        return ReadAuthoringFile(path);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
}

std::string ReadStdin() {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    return ss.str();
}

void WriteFileOrThrow(const std::string& path, std::string_view content) {
    try {
        WriteAuthoringFile(path, content);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
}

LevelDefinition LoadLevelFile(const std::string& path) {
    try {
        return plimsy::LoadLevelFile(path);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
}

void SaveLevelFile(const std::string& path, const LevelDefinition& level) {
    try {
        plimsy::SaveLevelFile(path, level);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
}

LanguageCode ParseLanguageOrThrow(std::string_view text) {
    if (auto code = ParseLanguage(text)) return *code;
    throw AuthorError("unknown language " + QuoteForMessage(text) +
                      " (expected English, Swedish, French, German, Norwegian, Spanish, Italian, Danish or 0-7)");
}

std::string DefaultAllWordsPath(LanguageCode code) {
    return Options().dataDir + "/words/" + std::string(LanguageLocale(code)) + "/allwords.txt.gz";
}

ProgressBar::ProgressBar(std::string label, int64_t total)
    : label_(std::move(label)),
      total_(total),
      enabled_(!Options().quiet && isatty(STDERR_FILENO)),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {
    Draw(true);
}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Advance(int64_t by) {
    done_ += by;
    Draw(false);
}

void ProgressBar::Finish() {
    if (finished_) return;
    finished_ = true;
    if (!enabled_) return;
    Draw(true);
    std::fputc('\n', stderr);
}

void ProgressBar::Draw(bool force) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
    const double fraction = total_ > 0 ? static_cast<double>(done_) / static_cast<double>(total_) : 0;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(fraction * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '-');
    const double left = rate > 0 ? static_cast<double>(total_ - done_) / rate : 0;
    std::fprintf(stderr, "\r%s [%s] %lld/%lld  %.1f/s  %02d:%02d left ", label_.c_str(), bar.c_str(),
                 static_cast<long long>(done_), static_cast<long long>(total_), rate, static_cast<int>(left) / 60,
                 static_cast<int>(left) % 60);
    std::fflush(stderr);
}

}  // namespace plimsy::author
