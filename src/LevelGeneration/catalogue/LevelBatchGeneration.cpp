#include "LevelBatchGeneration.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "AuthoringFiles.h"
#include "LevelGeneration/LevelGenerator.h"
#include "LevelGeneration/Quote.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

void CheckBatchOptions(const LevelBatchOptions& o) {
    const auto side = [](int32_t n) { return n >= LevelBatchOptions::kMinSide && n <= LevelBatchOptions::kMaxSide; };
    if (!side(o.size.x) || !side(o.size.y))
        throw DataError("board size " + std::to_string(o.size.x) + "x" + std::to_string(o.size.y) +
                        ": each side must be between " + std::to_string(LevelBatchOptions::kMinSide) + " and " +
                        std::to_string(LevelBatchOptions::kMaxSide));
    if (o.holes < 0 || o.wordsInLevel < 0) throw DataError("generate: holes and words must not be negative");
    if (o.count < 1) throw DataError("generate: the count must be at least 1");
}

void PrepareGenerator(const GameDefinitions& definitions, const LevelBatchOptions& o) {
    try {
        LevelGenerator::FillLevelParams(definitions);
        LevelGenerator::GetParameter(o.difficulty, o.size.x, o.size.y);
    } catch (const std::invalid_argument& e) {
        throw DataError(std::string("generate: ") + e.what());
    }
}

void CreateOutputFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw DataError(folder + ": cannot create the folder: " + ec.message());
}

size_t ThreeLetterPaths(const LevelDefinition& layout) {
    return static_cast<size_t>(std::count_if(layout.sequences.begin(), layout.sequences.end(),
                                             [](const Sequence& s) { return s.positions.size() == 3; }));
}

// The batch's allowance of three-letter words: X per level made so far and the one being
// made. Carried over, so a level without any leaves room for one with two.
class ThreeLetterBudget {
public:
    explicit ThreeLetterBudget(double perLevel) : perLevel_(perLevel) {}
    bool Accepts(const LevelDefinition& layout, size_t made) const {
        if (perLevel_ < 0) return true;
        return static_cast<double>(used_ + ThreeLetterPaths(layout)) <=
               perLevel_ * static_cast<double>(made + 1) + 1e-9;
    }
    void Take(const LevelDefinition& level) { used_ += ThreeLetterPaths(level); }

private:
    double perLevel_;
    size_t used_ = 0;
};

// Makes one level; the reason when the generator gives up or the level does not verify.
std::optional<std::string> MakeLevel(LevelDefinition& level, const LevelBatchOptions& o, const GeneratorSetup& setup,
                                     size_t made, const ThreeLetterBudget& budget) {
    const std::string what = "level " + std::to_string(level.Id);
    const std::string madeSoFar = "; " + std::to_string(made) + " level(s) made";
    const bool set2 = o.words.secondList == SecondListUse::Required;
    // Some kinds cannot do without a three-letter path (a big board's short gap): after that many
    // refused layouts the level goes over the allowance rather than the batch stopping; the
    // spread and the build's repetition cap still hold the words themselves in bounds.
    constexpr size_t kBudgetPatience = 50;
    size_t refused = 0;
    const auto accept = [&](const LevelDefinition& layout) {
        return budget.Accepts(layout, made) || ++refused > kBudgetPatience;
    };
    if (!LevelGenerator::GenerateRandomLevel(level, o.difficulty, o.size.x, o.size.y, *setup.definitions, o.holes,
                                             o.wordsInLevel, *setup.dictionary, set2, o.words.languages, accept))
        return "generate: gave up on " + what + " after " + std::to_string(LevelGenerator::kLevelAttempts) +
               " attempts (" + std::to_string(o.size.x) + "x" + std::to_string(o.size.y) + " " +
               std::string(DifficultyName(o.difficulty)) + ", holes " + std::to_string(o.holes) + ", words " +
               std::to_string(o.wordsInLevel) + ")" + madeSoFar;
    // Verified again as a whole: the generator checks one language at a time and without the
    // duplicate check, a shipped level must pass both.
    const VerifyResult verified = level.VerifyLevelWithResults();
    if (!verified.valid)
        return "generate: " + what + " does not verify: word " + QuoteForMessage(verified.word) + " (" +
               std::string(LanguageName(verified.language)) + ")" + madeSoFar;
    return std::nullopt;
}

BatchLevel Keep(LevelDefinition& level, const std::string& outputDir) {
    BatchLevel made{level.Id, level.seed, level.sequences.size(), BonusWordCounts(level), {}, std::nullopt};
    if (outputDir.empty()) {
        made.level = std::move(level);
    } else {
        made.file = (fs::path(outputDir) / (level.name + ".json")).string();
        SaveLevelFile(made.file, level);
    }
    return made;
}

void Generate(const LevelBatchOptions& o, LevelBatchResult& result) {
    CheckBatchOptions(o);
    const GeneratorSetup setup = LoadGeneratorSetup(o.words);
    PrepareGenerator(*setup.definitions, o);
    CreateOutputFolder(o.outputDir);
    std::optional<WordSpread> spread;
    if (o.spread > 0) {
        spread.emplace(o.spread);
        setup.dictionary->spread = &*spread;
    }
    ThreeLetterBudget budget(o.threeLetterPlaces);
    Random::Seed(o.seed);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < o.count; ++i) {
        LevelDefinition level;
        level.Id = o.firstId + i;
        level.name = "level-" + std::to_string(level.Id);
        level.nounSetUsed = o.words.secondList == SecondListUse::Required ? 1 : 0;
        result.stopped = MakeLevel(level, o, setup, result.levels.size(), budget);
        if (result.stopped) break;
        budget.Take(level);
        if (spread)
            for (const auto& s : level.sequences)
                for (const auto& w : s.words) spread->Record(w.code, w.word);
        result.levels.push_back(Keep(level, o.outputDir));
        if (o.onProgress) o.onProgress(result.levels.size(), static_cast<size_t>(o.count));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

std::map<LanguageCode, size_t> BonusWordCounts(LevelDefinition& level) {
    std::map<LanguageCode, size_t> counts;
    for (auto& words : level.allWords) counts[words.code] = words.Trie().WordCount();
    return counts;
}

LevelBatchResult GenerateLevelBatch(const LevelBatchOptions& options) {
    LevelBatchResult result;
    try {
        Generate(options, result);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace plimsy
