#include "EventLevelGeneration.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "AuthoringFiles.h"
#include "LevelGeneration/Dictionary.h"
#include "EventGameDefinitionJson.h"
#include "LevelDemand.h"
#include "LevelGeneration/LevelGenerator.h"
#include "LevelGeneration/Quote.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

const char* ListName(LevelSize list) {
    return list == LevelSize::Small ? "Small" : list == LevelSize::Medium ? "Medium" : "Big";
}

void CheckEventOptions(const EventLevelOptions& options) {
    const auto side = [](int32_t n) { return n >= LevelDemand::kMinSide && n <= LevelDemand::kMaxSide; };
    if (!side(options.size.x) || !side(options.size.y)) throw DataError("generate-event: each side must be 3 to 10");
    if (options.count < 1) throw DataError("generate-event: the count must be at least 1");
    if (options.holes < 0 || options.words < 0) throw DataError("generate-event: holes and words must not be negative");
}

// The languages of the chosen list; each needs its all-words list too, for the bonus words.
std::vector<LanguageCode> ListLanguages(const EventGameDefinition& definition, const EventLevelOptions& options) {
    std::vector<LanguageCode> languages;
    for (const auto& asset : definition.eventLevels) {
        const auto& text = options.list == LevelSize::Small    ? asset.firstLevel
                           : options.list == LevelSize::Medium ? asset.secondLevel
                                                               : asset.thirdLevel;
        if (!text)
            throw DataError(options.definitionPath + ": " + std::string(LanguageName(asset.language)) + " has no " +
                            ListName(options.list) + " list");
        languages.push_back(asset.language);
    }
    for (const LanguageCode code : languages)
        if (!definition.GetDictionaryWithCode(code))
            throw DataError(options.definitionPath + ": no all-words list for " + std::string(LanguageName(code)) +
                            " (bonus words need one)");
    return languages;
}

void PrepareGenerator(const EventGameDefinition& definition, const EventLevelOptions& options) {
    try {
        LevelGenerator::FillLevelParams(definition);
        LevelGenerator::GetParameter(options.difficulty, options.size.x, options.size.y);
    } catch (const std::invalid_argument& e) {
        throw DataError(std::string("generate-event: ") + e.what());
    }
}

void CreateOutputFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw DataError(folder + ": cannot create the folder: " + ec.message());
}

// Makes one level; the reason when the generator gives up or the level does not verify.
std::optional<std::string> MakeLevel(LevelDefinition& level, const EventLevelOptions& options,
                                     const EventGameDefinition& definition, const Dictionary& dictionary,
                                     const std::vector<LanguageCode>& languages, size_t made) {
    const std::string madeSoFar = "; " + std::to_string(made) + " level(s) made";
    if (!LevelGenerator::GenerateRandomLevelEvent(level, options.difficulty, options.size.x, options.size.y, definition,
                                                  options.holes, options.words, dictionary, false, languages))
        return "generate-event: gave up on level " + std::to_string(level.Id) + " after " +
               std::to_string(LevelGenerator::kLevelAttempts) + " attempts" + madeSoFar;
    const VerifyResult verified = level.VerifyLevelWithResults();
    if (!verified.valid)
        return "generate-event: level " + std::to_string(level.Id) + " does not verify: word " +
               QuoteForMessage(verified.word) + madeSoFar;
    return std::nullopt;
}

void Generate(const EventLevelOptions& options, EventLevelResult& result) {
    CheckEventOptions(options);
    const EventGameDefinition definition = LoadEventGameDefinition(options.definitionPath);
    const std::vector<LanguageCode> languages = ListLanguages(definition, options);
    const Dictionary dictionary(&definition, options.list);
    PrepareGenerator(definition, options);
    CreateOutputFolder(options.outputDir);
    Random::Seed(options.seed);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < options.count; ++i) {
        LevelDefinition level;
        level.Id = options.firstId + i;
        level.name = "level-" + std::to_string(level.Id);
        level.gameModeType = GameModeType::Event;
        result.stopped = MakeLevel(level, options, definition, dictionary, languages, result.ids.size());
        if (result.stopped) break;
        result.ids.push_back(level.Id);
        if (options.outputDir.empty()) result.levels.push_back(std::move(level));
        else SaveLevelFile((fs::path(options.outputDir) / (level.name + ".json")).string(), level);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

EventLevelResult GenerateEventLevels(const EventLevelOptions& options) {
    EventLevelResult result;
    try {
        Generate(options, result);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace plimsy
