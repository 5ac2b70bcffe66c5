// Level generator throughput: whole GenerateRandomLevel calls (layout, filling with
// verification, and the bonus-word pass) on the shipped word lists and tunings, for three board
// sizes with one and with all eight languages. Read levels/s against each other: the 1-language
// 5x5 case is the anchor.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "LevelGeneration/GameDefinitionsJson.h"
#include "LevelGeneration/LevelGenerator.h"
#include "platform/Random.h"

using namespace plimsy;

namespace {

const std::string kDefinitions = std::string(PLIMSY_SOURCE_DIR) + "/data/authoring/game-definitions.json";

struct Lists {
    GameDefinitions definitions;
    std::unique_ptr<Dictionary> dictionary;
    std::string error;
};

// Loaded once per language count, outside the timing: the all-words lists take seconds to read.
// The 1-language cases need only the English lists, so they run even when others are missing.
const Lists& SharedLists(int languageCount) {
    static std::map<int, Lists> cache;
    auto [it, fresh] = cache.try_emplace(languageCount);
    Lists& l = it->second;
    if (!fresh) return l;
    std::vector<LanguageCode> languages;
    for (int i = 0; i < languageCount; ++i) languages.push_back(static_cast<LanguageCode>(i));
    try {
        l.definitions = LoadGameDefinitions(kDefinitions, OnlyLanguages(languages));
        for (const LanguageCode code : languages)
            if (l.definitions.GetDictionaryWithCode(code) == nullptr)
                throw DataError(std::string(LanguageName(code)) + " is not in " + kDefinitions);
        l.dictionary = std::make_unique<Dictionary>(&l.definitions);
    } catch (const std::exception& e) {
        l.error = std::string("word lists missing or unreadable (build data/words/<locale>/ first): ") + e.what();
    }
    return l;
}

void BM_GenerateRandomLevel(benchmark::State& state) {
    const auto side = static_cast<int32_t>(state.range(0));
    const auto languageCount = static_cast<int>(state.range(1));
    const Lists& lists = SharedLists(languageCount);
    if (!lists.error.empty()) {
        state.SkipWithError(lists.error.c_str());
        return;
    }
    std::vector<LanguageCode> languages;
    for (int i = 0; i < languageCount; ++i) languages.push_back(static_cast<LanguageCode>(i));

    Random::Seed(12345);
    int64_t levels = 0, failures = 0;
    size_t bonusWords = 0;
    for (auto _ : state) {
        LevelDefinition level;
        if (LevelGenerator::GenerateRandomLevel(level, Difficulty::Medium, side, side, lists.definitions, 0, 0,
                                                *lists.dictionary, false, languages)) {
            ++levels;
            for (auto& words : level.allWords) bonusWords += words.Trie().WordCount();
        } else {
            ++failures;
        }
        benchmark::DoNotOptimize(level);
    }
    state.counters["levels/s"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
    state.counters["bonus/level"] = levels > 0 ? static_cast<double>(bonusWords) / static_cast<double>(levels) : 0;
    state.counters["failed"] = static_cast<double>(failures);
}

}  // namespace

BENCHMARK(BM_GenerateRandomLevel)
    ->ArgNames({"side", "languages"})
    ->ArgsProduct({{5, 7, 10}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

BENCHMARK_MAIN();
