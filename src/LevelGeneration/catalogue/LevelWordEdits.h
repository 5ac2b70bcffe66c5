// Edits of one level's words that keep its layout: new words for every sequence (refill), or
// another word for one hidden word (change word). The level must verify afterwards, as a
// shipped level must.
#pragma once

#include <optional>
#include <string>

#include "GeneratorWordLists.h"
#include "LevelGeneration/LevelDefinition.h"

namespace plimsy {

struct LevelEditResult {
    std::optional<std::string> error;      // refused, or the result does not verify; the level is not to be saved
    std::optional<std::string> unchanged;  // no words keep the level unambiguous; the level is as it was

    bool Ok() const { return !error && !unchanged; }
};

// `where` names the level in messages (its file). Empty words.languages: the level's own.
// The second candidate set is used when asked or when the level already draws from it.
LevelEditResult RefillLevel(LevelDefinition& level, WordListChoice words, const std::string& where);

// Only the languages in which the word is hidden change (of words.languages, or of the level's
// own when empty); a word given with capitals also matches its lower-case form. Replacements
// come from the second candidate set where a language has one.
LevelEditResult ChangeHiddenWord(LevelDefinition& level, const std::string& word, WordListChoice words,
                                 const std::string& where);

}  // namespace plimsy
