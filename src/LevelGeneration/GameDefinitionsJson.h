// The generator's tunings and the authoring configuration as JSON files whose keys are the
// records' field names. A GameDefinitions file names its word lists by path, relative to the
// file's own folder (plain or .gz), and holds its tunings inline ("LevelParams") or in a
// separate file ("levelParamsFile"):
//
//   {"dictionaries": [{"language": 0, "nouns": "../words/en/nouns.txt",
//                      "nounsSet2": "../words/en/nouns2.txt",
//                      "dictionaryAllWords": "../words/en/allwords.txt.gz",
//                      "reviewed": "../words/en/reviewed.txt", "families": "../words/en/families.txt"}],
//    "levelParamsFile": "tunings.json"}
//
// Every loader throws DataError naming the file (when there is one), the field and the problem.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DataError.h"
#include "Dictionary.h"
#include "LevelParameters.h"
#include "Types.h"

namespace plimsy {

// A list of tunings: either a JSON array of LevelParameters or {"LevelParams": [...]}.
// Missing fields take the defaults of LevelParameters; there must be at least one tuning for
// every difficulty, because the generator falls back to "any tuning of this difficulty".
std::vector<LevelParameters> LevelParametersFromJson(std::string_view text);
std::vector<LevelParameters> LoadLevelParametersFile(const std::string& path);
std::string LevelParametersToJson(const std::vector<LevelParameters>& parameters, int indent = 2);

// reviewed and families (WordRules.h) may be left out, and a file they name that does not exist
// is no rule; one that exists is read strictly.
//
// Decides which word list files are read, by language and field ("nouns", "nounsSet2",
// "dictionaryAllWords", "rules" for reviewed and families together): the all-words lists are large, and a tool may
// bring its own. Fields not read stay empty, an entry none of whose files is read is left out, and every entry is still
// checked for shape. An empty filter reads everything.
using WordListFilter = std::function<bool(LanguageCode language, std::string_view field)>;
// A filter that reads every file of the given languages.
WordListFilter OnlyLanguages(std::vector<LanguageCode> languages);

GameDefinitions GameDefinitionsFromJson(std::string_view text, const std::string& baseDir,
                                        const WordListFilter& read = {});
GameDefinitions LoadGameDefinitions(const std::string& path, const WordListFilter& read = {});

// A word list file, plain or gzip-compressed; DataError naming the path when it cannot be read.
std::string ReadWordListFile(const std::string& path);

}  // namespace plimsy
