// The last step of a catalogue regeneration: the batches of the work folder become the level
// stores under levels/ in the data folder. Levels with a blocked hidden word are dropped and
// blocked bonus words removed; the tutorial levels are kept (or, the first time or when asked,
// picked from the candidates); levels breaking the reviewed-word or family rules are dropped
// and the repetition cap is made to hold (RepetitionRepair.h); the days of the daily challenge
// are fixed; and every kind of level the packs ask for must have its count before anything is
// written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LevelStoreWriter.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct CatalogueBuildOptions {
    std::string dataDir;       // words/ is read from it, levels/ written into it
    std::string workDir;       // the work folder of the catalogue plan
    bool force = false;        // write the stores even when some kinds of level are short
    bool newTutorial = false;  // pick the tutorial levels again even when they are shipped
    // yyyy-MM-dd: date the daily levels up to this day (empty: the design's end). Days past what
    // the plan made day levels for take undated daily levels of the same size.
    std::string dailyUntil;
    // Called after each job's levels are gathered.
    std::function<void(size_t jobsDone, size_t jobsTotal)> onProgress;
};

struct ShortJob {
    std::string name;
    size_t made = 0;
    int count = 0;
};

struct CatalogueBuildResult {
    std::optional<std::string> error;      // set: the build stopped; the stores come last, one mode after another
    std::vector<LanguageCode> unscreened;  // languages without a block list
    std::vector<ShortJob> shortJobs;       // batches that made fewer levels than planned
    std::vector<std::string> shortKinds;   // "core 5x5 Hard: 12 of 30", "daily: 3 day levels missing"
    bool tutorialKept = false;             // the shipped tutorial levels stayed
    std::vector<std::string> tutorialFiles;
    size_t droppedForBlockedHiddenWords = 0;
    // Levels with a reviewed hidden word or two words of one family (batches made before the
    // rule, or with other word lists).
    size_t droppedForWordRules = 0;
    size_t wordsOverCap = 0;           // before the repetition repair
    size_t capWordsReplaced = 0;       // hidden words the repair gave another word
    std::vector<std::string> overCap;  // words still above the cap: the build refuses, unless force
    size_t removedBlockedBonusWords = 0;
    std::map<std::string, LevelStoreStats> stores;  // by mode: core, daily, event

    bool Ok() const { return !error; }
};

CatalogueBuildResult BuildCatalogue(const CatalogueBuildOptions& options);

}  // namespace plimsy
