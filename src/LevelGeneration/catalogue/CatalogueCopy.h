// Writing an edited pack catalogue, in place or under another name. Level files are named
// relative to the catalogue, so a copy written elsewhere must name them relative to its own
// folder; a level file outside that folder cannot be named at all.
#pragma once

#include <string>

#include "LevelGeneration/DataError.h"
#include "GamePackBundle.h"

namespace plimsy {

// Rewrites the level references of a catalogue read from `fromPath` for one written to
// `toPath`. Throws DataError naming toPath when a level file would lie outside its folder.
void RebaseLevelRefs(GamePackBundle& bundle, const std::string& fromPath, const std::string& toPath);

// Rebased, validated as play loads it, then written beside the target and renamed over it.
void SaveCatalogueCopy(GamePackBundle& bundle, const std::string& fromPath, const std::string& toPath);

}  // namespace plimsy
