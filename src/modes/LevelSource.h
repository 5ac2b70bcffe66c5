// The shipped levels of a game mode as level selection sees them: a light entry per level
// (id, size, difficulty, candidate set, random-level flag, hidden words per language) and the
// full record on demand. Backed by a level store (play) or by records held in memory (tests,
// tools).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/catalogue/LevelStore.h"

namespace plimsy {

class LevelSource {
public:
    static std::shared_ptr<LevelSource> FromStore(std::shared_ptr<const LevelStore> store);
    static std::shared_ptr<LevelSource> FromLevels(std::vector<LevelDefinition> levels);

    size_t Count() const { return entries_ ? entries_->size() : 0; }
    const LevelEntry& Entry(size_t index) const { return (*entries_)[index]; }
    // None when the index has no entry with that id.
    const LevelEntry* Find(int32_t id, size_t* index = nullptr) const;
    // The full record; the same object for the same index while the source lives. None (and a
    // non-fatal report) when the store cannot read it.
    std::shared_ptr<LevelDefinition> Load(size_t index) const;

private:
    LevelSource() = default;

    std::shared_ptr<const LevelStore> store_;
    std::vector<LevelEntry> ownEntries_;
    const std::vector<LevelEntry>* entries_ = nullptr;
    mutable std::map<size_t, std::shared_ptr<LevelDefinition>> loaded_;
};

}  // namespace plimsy
