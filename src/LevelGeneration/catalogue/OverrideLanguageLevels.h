// A fixed level for one template place, for one language or for all of them.
#pragma once

#include <memory>
#include <string>

#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct OverrideLanguageLevels {
    // Shared because it is an asset reference: play hands out this very record. May be empty
    // for a single-language entry; an all-languages entry always carries one (checked on load).
    std::shared_ptr<LevelDefinition> level;
    LanguageCode code = LanguageCode::English;
    bool allLanguages = true;
    // Authoring only: the level file (relative to the catalogue) the level was read from, so
    // saving the catalogue writes the reference back instead of copying the level inline.
    std::string levelRef;
};

}  // namespace plimsy
