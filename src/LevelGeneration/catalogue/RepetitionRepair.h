// The catalogue build's side of the repetition cap. The generation jobs run in parallel and
// cannot see each other's words; each keeps its own draws spread (WordSpread), which keeps
// the whole close to flat, but only a step that sees every level can make the cap hold. This
// is that step: it counts every hidden word of the levels about to be shipped and, for each
// word above its cap, gives levels holding it another word of the same length (one still
// under the cap, of a grade close to the old word's, no relative of the level's other words),
// keeping the board. The lengths' use counts do not change, so neither do the caps, and the
// result is the same whatever the order the jobs ran in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CatalogueChecker.h"
#include "VocabularyRules.h"
#include "LevelGeneration/LevelDefinition.h"

namespace plimsy {

struct RepetitionRepairInput {
    std::vector<LevelDefinition*> levels;  // every level counted for the cap
    std::set<int32_t> fixedIds;            // levels whose words stay (the shipped tutorial)
    CandidatePools pools;
    std::map<LanguageCode, WordRules> rules;
    const std::map<LanguageCode, BlockList>* blockLists = nullptr;
    std::string definitionsPath;  // the generator's word lists: candidates, grades, bonus-word trees
    RepetitionCap cap;
};

struct RepetitionRepairResult {
    size_t wordsOverCap = 0;  // before the repair
    size_t wordsReplaced = 0;
    std::vector<std::string> unrepaired;  // "it sud: 130 levels, cap 120"
};

RepetitionRepairResult RepairRepetition(const RepetitionRepairInput& input);

}  // namespace plimsy
