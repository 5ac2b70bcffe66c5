// The authoring definition of an event's levels as a file: a GameDefinitions file (tunings,
// and the all-words lists that decide bonus words) plus "eventLevels", the themed candidate
// lists per language for the three level sizes, named by file relative to the definition:
//
//   {"dictionaries": [{"language": 0, "nouns": "../../words/en/nouns.txt",
//                      "dictionaryAllWords": "../../words/en/allwords.txt.gz"}],
//    "levelParamsFile": "../../authoring/tunings.json",
//    "eventLevels": [{"language": 0, "firstLevel": "small.txt", "secondLevel": "medium.txt",
//                     "thirdLevel": "big.txt"}]}
//
// Only the all-words lists of the event languages are read; the ordinary candidate lists are
// not (event words come from the event lists).
#pragma once

#include <string>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/Dictionary.h"

namespace plimsy {

// Throws DataError naming the file and the field.
EventGameDefinition LoadEventGameDefinition(const std::string& path);

}  // namespace plimsy
