// Writes a level store (the index and the per-size shards that LevelStore reads) from full
// level records. Authoring only: the catalogue build calls it once per game mode.
#pragma once

#include <string>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct LevelStoreStats {
    size_t levels = 0;
    size_t shards = 0;
    size_t indexBytes = 0;
    size_t shardBytes = 0;
};

class LevelStoreWriter {
public:
    // Records per gzip member: one member is what play inflates to read one level, so blocks
    // stay small; 32 records still compress almost as well as a whole shard.
    static constexpr int kDefaultRecordsPerBlock = 32;

    // Replaces the store in folder (created when missing; shards of an earlier store that are
    // not written again are removed). Every level must pass the level shape check, carry a
    // non-empty word in each of `languages` for every sequence, have a unique id, and have no
    // white space inside a word. Throws DataError naming the level otherwise; nothing is
    // written then. Files are written beside their target and renamed over it.
    static LevelStoreStats Write(const std::string& folder, const std::vector<LanguageCode>& languages,
                                 const std::vector<LevelDefinition>& levels,
                                 int recordsPerBlock = kDefaultRecordsPerBlock);
};

}  // namespace plimsy
