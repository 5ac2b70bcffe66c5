// nlohmann conversions of the level record, for loaders that embed levels in larger documents
// (catalogue overrides, level lists). Include only from .cpp files: the JSON header is heavy.
#pragma once

#include <nlohmann/json.hpp>

#include "LevelDefinition.h"

namespace plimsy {

nlohmann::json LevelToJsonValue(const LevelDefinition& level);
// Throws DataError for a field of the wrong type or range.
LevelDefinition LevelFromJsonValue(const nlohmann::json& value);
nlohmann::json GridPositionToJson(const GridPosition& p);
GridPosition GridPositionFromJson(const nlohmann::json& value, const char* what);

}  // namespace plimsy
