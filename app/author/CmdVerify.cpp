// plimsy-author verify: proves a level unambiguous (every hidden word traceable only along its
// own cells) in every language it carries, or in one.
#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

#include "AuthorCommon.h"

namespace plimsy::author {
namespace {

struct VerifyArgs {
    std::string file;
    std::string language;
    bool noWordCheck = false;
};

void RunVerify(const VerifyArgs& args) {
    LevelDefinition level = LoadLevelFile(args.file);
    VerifyResult result;
    if (!args.language.empty()) {
        result = level.VerifyLevelWithResults(ParseLanguageOrThrow(args.language), !args.noWordCheck);
    } else if (args.noWordCheck) {
        // Without the duplicate check every language of the level is still traced.
        for (LanguageCode code : level.Languages()) {
            result = level.VerifyLevelWithResults(code, false);
            if (!result.valid) break;
        }
    } else {
        result = level.VerifyLevelWithResults();
    }
    if (Options().json) {
        nlohmann::json out = {{"file", args.file}, {"valid", result.valid}};
        if (!result.valid) {
            out["word"] = result.word;
            out["language"] = std::string(LanguageName(result.language));
        }
        std::cout << out.dump() << "\n";
    } else if (result.valid) {
        std::cout << "valid\n";
    } else {
        std::cout << "invalid " << result.word << " " << LanguageName(result.language) << "\n";
    }
    Options().exitCode = result.valid ? 0 : 1;
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto args = std::make_shared<VerifyArgs>();
    CLI::App* cmd = app.add_subcommand("verify", "Check that every hidden word can be traced only along its own cells");
    cmd->add_option("LEVEL", args->file, "Level record (JSON)")->required();
    cmd->add_option("--language,-l", args->language,
                    "Only this language (name or number); without it every language of the level");
    cmd->add_flag("--no-word-check", args->noWordCheck, "Skip the empty and duplicate word check");
    cmd->callback([args] { RunVerify(*args); });
});

}  // namespace
}  // namespace plimsy::author
