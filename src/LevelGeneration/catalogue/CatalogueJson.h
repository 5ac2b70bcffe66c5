// The pack catalogue as JSON. Keys are the records' field names; enumerations are numbers
// (names are accepted on reading); colours "#RRGGBBAA" or [r, g, b, a] with components in
// 0..1; pictures and effects are asset names. Missing fields take their defaults, unknown
// fields are ignored. Loading validates once, so a loaded catalogue cannot crash play; the
// format is described in docs/catalogue-format.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "GamePackBundle.h"

namespace plimsy {

// Throws DataError naming where the problem is ("allGamePacks[0].packs[3].packLevels[2]
// .boardSize: expected an object"). levelRef names are resolved against baseDir (the current
// folder when empty). Warnings (problems play survives) are logged and, when asked, returned.
GamePackBundle CatalogueFromJson(std::string_view text, const std::string& baseDir = {},
                                 std::vector<std::string>* warnings = nullptr);
// As CatalogueFromJson, for a file; every message starts with the path.
GamePackBundle LoadCatalogueFile(const std::string& path, std::vector<std::string>* warnings = nullptr);
// Overrides read from a level file are written back as their levelRef, the others inline.
std::string CatalogueToJson(const GamePackBundle& bundle, int indent = 2);

// Throws DataError for the first problem play cannot survive (a board side below 1, a range
// whose minimum exceeds its maximum, pack ids that do not run on by one within a collection,
// an all-languages override without a level, a malformed override level, an enumeration out
// of range) and answers the warnings: ids that do not run on from 0 across collections, an
// empty coming-soon collection.
std::vector<std::string> ValidateCatalogue(const GamePackBundle& bundle);

// Largest board side a template may ask for: far above any real board, small enough that the
// size arithmetic of selection cannot overflow.
inline constexpr int32_t kMaxBoardSide = 1000;

}  // namespace plimsy
