// The word lists and tunings one generator run uses: a GameDefinitions file, narrowed to the
// run's languages, with a language's all-words or candidate list replaced by another file for
// the run. Shared by batch generation and the level edits.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/Dictionary.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

// How a run uses the second candidate set.
enum class SecondListUse {
    No,
    Required,   // every language of the run must have one
    IfPresent,  // where a language has one
};

struct WordListChoice {
    std::string definitionsPath;
    std::vector<LanguageCode> languages;
    std::map<LanguageCode, std::string> allWordsFiles;   // replace a language's all-words list
    std::map<LanguageCode, std::string> candidateFiles;  // replace a language's candidate list
    SecondListUse secondList = SecondListUse::No;
};

// The dictionary points into the definitions; both live on the heap so a setup can move.
struct GeneratorSetup {
    std::unique_ptr<GameDefinitions> definitions;
    std::unique_ptr<Dictionary> dictionary;
};

// Only the lists of the chosen languages are read. A language the file does not list may
// still be given entirely by replacement files. Throws DataError naming the file.
GeneratorSetup LoadGeneratorSetup(const WordListChoice& choice);

}  // namespace plimsy
