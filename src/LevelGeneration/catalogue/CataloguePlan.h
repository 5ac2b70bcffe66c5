// The first step of a catalogue regeneration: from the design file, the pack bundles (core
// and daily) are written beside it, and the work folder gets the generation jobs, one
// plimsy-author command line per batch of levels with its own seed and id range, so batches
// run in parallel and any one can be replayed. The manifest in the work folder tells the
// catalogue build what was asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LevelDemand.h"

namespace plimsy {

enum class SecondSetChoice {
    Auto,  // when every language of the design has a second candidate list
    Yes,
    No,
};

struct CataloguePlanOptions {
    std::string dataDir;     // the data folder: authoring/ and, by default, the design
    std::string designPath;  // empty: catalogue/design.json in the data folder
    std::string workDir;
    SecondSetChoice secondSet = SecondSetChoice::Auto;
    double scale = 1.0;        // every level count times this (below 1 for a quick trial)
    bool pendingOnly = false;  // list only the jobs whose levels are not all made yet
    std::string dailyUntil;    // yyyy-MM-dd: dated daily levels up to this day; empty: the design's end
};

struct CatalogueJob {
    std::string name;
    std::string mode;  // core, daily, event
    std::string role;  // pool, tutorial, day-Small, day-Medium, day-Big
    LevelKind kind;
    int count = 0;
    int firstId = 0;
    int32_t seed = 0;
    std::string output;             // the folder its levels go to
    std::vector<std::string> args;  // the plimsy-author command before size, counts, seed and folder
};

// Generation jobs spread their draws (plimsy-author generate --spread) by this much; below the
// repetition cap's factor, so that the jobs' sum leaves the catalogue build little to repair.
inline constexpr double kGenerationSpread = 1.6;

// The three-letter rule of the tunings ("threeLetterWords") as the plan applied it.
struct ThreeLetterPlan {
    double usesPerCandidatePerThousandLevels = 0;  // 0: the tunings set no rule
    std::string tightest;                          // the language with the fewest candidates
    size_t candidates = 0;                         // its three-letter candidates
    double perLevelAsked = 0;                      // by the tunings, over the planned levels
    double perLevelAllowed = 0;
    double share = 1;  // of each kind's three-letter places the jobs may use
};

struct CataloguePlanResult {
    std::optional<std::string> error;  // set: nothing after the failing step was written
    std::string corePacksPath, dailyPacksPath;
    std::string workDir;  // absolute
    bool secondSet = false;
    std::vector<CatalogueJob> jobs;
    std::vector<std::string> pendingCommands;  // the lines of jobs.txt
    int levels = 0;                            // over all jobs
    ThreeLetterPlan threeLetter;

    bool Ok() const { return !error; }
};

CataloguePlanResult PlanCatalogue(const CataloguePlanOptions& options);

}  // namespace plimsy
