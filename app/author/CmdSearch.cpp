// plimsy-author search: every dictionary word that can be traced on a level's board from its
// start tiles, one entry per path, in the order the board word search finds them.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "AuthorCommon.h"
#include "LevelGeneration/DataError.h"
#include "LevelGeneration/Dictionary.h"
#include "LevelGeneration/GeneratorUtils.h"
#include "LevelGeneration/TextFile.h"

namespace plimsy::author {
namespace {

struct SearchArgs {
    std::string file;
    std::string language;
    std::string dict;
};

void RunSearch(const SearchArgs& args) {
    const LanguageCode code = ParseLanguageOrThrow(args.language);
    const LevelDefinition level = LoadLevelFile(args.file);

    const std::string path = args.dict.empty() ? DefaultAllWordsPath(code) : args.dict;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw AuthorError(path + ": no all-words list for " + std::string(LanguageName(code)) +
                          (args.dict.empty() ? " (name one with --dict FILE)" : ""));
    }
    std::string text;
    try {
        text = TextFile::Read(path);
    } catch (const DataError& e) {
        throw AuthorError(path + ": " + e.what());
    }
    Tries allWords;
    Dictionary::BuildAllWords(text, allWords);

    const Grid grid = level.GetGrid(code);
    std::vector<GridPosition> starts;
    for (int32_t x = 0; x < level.width; ++x)
        for (int32_t y = 0; y < level.height; ++y)
            if (const Tile* tile = grid.At(x, y); tile != nullptr && tile->StartTile) starts.push_back({x, y});
    const std::vector<std::string> found = GeneratorUtils::FindWordsInGrid(grid, allWords, level.width, level.height,
                                                                           starts);

    if (Options().json) {
        std::cout << nlohmann::json(found).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    std::string out;
    for (const std::string& word : found) {
        out += word;
        out += '\n';
    }
    std::cout << out;
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto args = std::make_shared<SearchArgs>();
    CLI::App* cmd = app.add_subcommand(
        "search", "Every word of the language's all-words list traceable on the level's board, one per path");
    cmd->add_option("LEVEL", args->file, "Level record (JSON)")->required();
    cmd->add_option("--language,-l", args->language, "Language (name or 0-7)")->required();
    cmd->add_option("--dict", args->dict, "All-words list, one word per line (.gz allowed); default the data folder's");
    cmd->callback([args] { RunSearch(*args); });
});

}  // namespace
}  // namespace plimsy::author
