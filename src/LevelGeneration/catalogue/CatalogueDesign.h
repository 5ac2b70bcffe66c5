// The design file (catalogue/design.json) and what the authoring steps derive from it: the
// pack bundles, the batch seeds and the daily size classes. Shared by the catalogue plan and
// the catalogue build; errors are DataErrors naming the file and the field.
#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "GamePackBundle.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct CatalogueDesign {
    std::string path;
    std::string folder;  // the design file's folder: bundles and tutorial levels go beside it
    nlohmann::json root;
    int64_t seed = 0;
    std::vector<LanguageCode> languages;
};

CatalogueDesign LoadCatalogueDesign(const std::string& path);

// The core packs: sizes from the schedule (SetRandomBetween, which also draws the difficulty
// mix), then the random-size and random-difficulty places, the candidate-set flag, and the
// tutorial overrides. Each pack reseeds the shared source with seed + id, so one pack's
// templates do not change when another pack's rule does.
GamePackBundle CorePacksOfDesign(const CatalogueDesign& design);
GamePackBundle DailyPacksOfDesign(const CatalogueDesign& design);

// The pack catalogue without the fields that hold their defaults: the game parses this file
// at every start, and a thousand templates written out in full cost it several milliseconds.
std::string CompactCatalogueJson(const GamePackBundle& bundle);

// A fixed 31-bit seed per batch name: batches keep their seeds when others are added.
int32_t BatchSeed(int64_t base, const std::string& name);

// The days that get dated daily levels: the design's daily from .. to, with the end moved to
// until (yyyy-MM-dd) when that is given and later. Throws DataError for dates out of order or
// malformed.
struct DailyRange {
    DateTime from, to;
    int Days() const { return static_cast<int>((to.Ticks() - from.Ticks()) / DateTime::kTicksPerDay) + 1; }
};
DailyRange DailyRangeOfDesign(const CatalogueDesign& design, const std::string& until = "");

DailyLevelSize SizeClassOf(int32_t width);
const char* SizeClassName(DailyLevelSize size);
std::string SizeText(int32_t width, int32_t height);  // "5x6"

nlohmann::json ReadJsonFile(const std::string& path);
// Creates the parent folder first; two-space indentation and a final newline.
void WriteJsonFile(const std::string& path, const nlohmann::json& value);

}  // namespace plimsy
