// The level record as JSON: keys are the record's field names ("name" for the asset name),
// enumerations as numbers, missing fields take their defaults, unknown fields are ignored, the
// sequence colour is not stored. Loaders validate once so a loaded level cannot crash play.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "DataError.h"
#include "LevelDefinition.h"

namespace plimsy {

// Throws DataError for malformed JSON or a field of the wrong type or range.
LevelDefinition LevelFromJson(std::string_view text);
std::string LevelToJson(const LevelDefinition& level, int indent = 2);

// The shape problems a level must not have: a board size out of range, no sequences, a
// sequence without positions, a position off the board, a position repeated within a path,
// consecutive positions that are not straight neighbours, a cell shared by two sequences.
// Returns the first problem found, worded for a person.
std::optional<std::string> CheckLevelShape(const LevelDefinition& level);

}  // namespace plimsy
