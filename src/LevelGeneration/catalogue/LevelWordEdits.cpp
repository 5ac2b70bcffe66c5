#include "LevelWordEdits.h"

#include <stdexcept>

#include "LevelGeneration/LevelGenerator.h"
#include "LevelGeneration/Quote.h"
#include "LevelGeneration/Text.h"

namespace plimsy {
namespace {

// Verified again as a whole: the generator checks one language at a time and without the
// duplicate check, a shipped level must pass both.
std::optional<std::string> VerifyProblem(const LevelDefinition& level, const std::string& where) {
    const VerifyResult result = level.VerifyLevelWithResults();
    if (result.valid) return std::nullopt;
    return where + ": the result does not verify: word " + QuoteForMessage(result.word) + " (" +
           std::string(LanguageName(result.language)) + ")";
}

std::vector<LanguageCode> LanguagesHolding(const LevelDefinition& level, const std::vector<LanguageCode>& languages,
                                           const std::string& word) {
    std::vector<LanguageCode> found;
    for (const auto code : languages)
        for (const auto& sequence : level.sequences)
            if (sequence.GetWord(code) == word) {
                found.push_back(code);
                break;
            }
    return found;
}

// Runs one generator edit; invalid_argument (a board the tunings do not cover) names the level.
template <typename Edit>
LevelEditResult RunEdit(LevelDefinition& level, const std::string& where, const std::string& unchanged, Edit edit) {
    LevelEditResult result;
    try {
        if (!edit()) {
            result.unchanged = unchanged;
            return result;
        }
    } catch (const std::invalid_argument& e) {
        result.error = where + ": " + e.what();
        return result;
    }
    result.error = VerifyProblem(level, where);
    return result;
}

}  // namespace

LevelEditResult RefillLevel(LevelDefinition& level, WordListChoice words, const std::string& where) {
    if (words.languages.empty()) words.languages = level.Languages();
    const bool set2 = words.secondList == SecondListUse::Required || level.nounSetUsed > 0;
    words.secondList = set2 ? SecondListUse::Required : SecondListUse::No;
    try {
        const GeneratorSetup setup = LoadGeneratorSetup(words);
        return RunEdit(level, where, "no words found that keep the level unambiguous", [&] {
            return LevelGenerator::FillLevelWithNewWords(level, level.difficulty, level.width, level.height,
                                                         *setup.definitions, words.languages, *setup.dictionary, set2);
        });
    } catch (const DataError& e) {
        return {e.what(), std::nullopt};
    }
}

LevelEditResult ChangeHiddenWord(LevelDefinition& level, const std::string& word, WordListChoice words,
                                 const std::string& where) {
    if (word.empty()) return {"change-word: the word must not be empty", std::nullopt};
    if (words.languages.empty()) words.languages = level.Languages();
    std::string hidden = word;
    std::vector<LanguageCode> found = LanguagesHolding(level, words.languages, hidden);
    if (found.empty() && ToLowerUnicode(hidden) != hidden) {
        hidden = ToLowerUnicode(hidden);
        found = LanguagesHolding(level, words.languages, hidden);
    }
    if (found.empty()) return {where + ": no hidden word " + QuoteForMessage(word), std::nullopt};
    // The other languages keep their bonus words as they are.
    words.languages = found;
    words.secondList = SecondListUse::IfPresent;
    try {
        const GeneratorSetup setup = LoadGeneratorSetup(words);
        return RunEdit(level, where, "no replacement for " + QuoteForMessage(hidden) + " keeps the level unambiguous",
                       [&] {
                           return LevelGenerator::ChangeWord(level, level.difficulty, level.width, level.height,
                                                             *setup.definitions, words.languages, hidden,
                                                             *setup.dictionary);
                       });
    } catch (const DataError& e) {
        return {e.what(), std::nullopt};
    }
}

}  // namespace plimsy
