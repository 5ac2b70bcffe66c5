#include "LevelSource.h"

#include "LevelGeneration/DataError.h"
#include "platform/CrashReporter.h"
#include "platform/Log.h"

namespace plimsy {

std::shared_ptr<LevelSource> LevelSource::FromStore(std::shared_ptr<const LevelStore> store) {
    std::shared_ptr<LevelSource> source(new LevelSource());
    source->store_ = std::move(store);
    source->entries_ = source->store_ ? &source->store_->Entries() : &source->ownEntries_;
    return source;
}

std::shared_ptr<LevelSource> LevelSource::FromLevels(std::vector<LevelDefinition> levels) {
    std::shared_ptr<LevelSource> source(new LevelSource());
    source->ownEntries_.reserve(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelDefinition& level = levels[i];
        LevelEntry entry;
        entry.Id = level.Id;
        entry.width = level.width;
        entry.height = level.height;
        entry.difficulty = level.difficulty;
        entry.nounSetUsed = level.nounSetUsed;
        entry.useAsRandomLevel = level.useAsRandomLevel;
        entry.showHint = level.showHint;
        entry.dailyDate = level.dailyDate;
        entry.dailySize = level.dailySize;
        for (int code = 0; code < kLanguageCount; ++code)
            entry.words[static_cast<size_t>(code)] = JoinHiddenWords(level, static_cast<LanguageCode>(code));
        source->ownEntries_.push_back(std::move(entry));
        source->loaded_[i] = std::make_shared<LevelDefinition>(std::move(levels[i]));
    }
    source->entries_ = &source->ownEntries_;
    return source;
}

const LevelEntry* LevelSource::Find(int32_t id, size_t* index) const {
    for (size_t i = 0; i < Count(); ++i) {
        if ((*entries_)[i].Id == id) {
            if (index) *index = i;
            return &(*entries_)[i];
        }
    }
    return nullptr;
}

std::shared_ptr<LevelDefinition> LevelSource::Load(size_t index) const {
    if (index >= Count()) return nullptr;
    if (auto it = loaded_.find(index); it != loaded_.end()) return it->second;
    if (!store_) return nullptr;
    try {
        auto level = std::make_shared<LevelDefinition>(store_->LoadLevel(Entry(index)));
        loaded_[index] = level;
        return level;
    } catch (const DataError& e) {
        Log::Error(e.what());
        CrashReporter::Report(e.what());
        return nullptr;
    }
}

}  // namespace plimsy
