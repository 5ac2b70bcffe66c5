// The shipped levels of one game mode as play reads them. Start-up loads only a small index:
// what level selection needs (id, board size, difficulty, candidate set, the random-level
// flag, the daily date and size) and the hidden words per language for the played-words test.
// The full records (paths, bonus-word trees) stay in gzip'ed JSON-lines shards, one per board
// size, and are read one compressed block at a time when a level is played. Everything is
// validated on the way in, so an entry or record that loads cannot crash play later. The
// format is described in docs/data-format.md.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct LevelEntry {
    int32_t Id = 0;
    int32_t width = 3;
    int32_t height = 3;
    Difficulty difficulty = Difficulty::Easy;
    int32_t nounSetUsed = 0;
    bool useAsRandomLevel = true;
    bool showHint = false;
    std::string dailyDate;  // ISO yyyy-MM-dd; empty for levels that belong to no day
    DailyLevelSize dailySize = DailyLevelSize::Small;
    // The hidden words in sequence order, joined by single spaces, per language; empty for a
    // language the store does not carry.
    std::array<std::string, kLanguageCount> words;

    // Where the full record lies: a shard, the byte range of its gzip member, and the line in it.
    uint32_t shard = 0;
    uint64_t offset = 0;
    uint32_t length = 0;
    uint32_t line = 0;

    std::vector<std::string_view> HiddenWords(LanguageCode code) const;
    // The played-words test of level selection: true when a hidden word in that language is
    // listed (exact comparison).
    bool IncludesAnyWord(LanguageCode code, const std::vector<std::string>& list) const;
};

class LevelStore {
public:
    static constexpr const char* kIndexFile = "index.tsv.gz";
    static constexpr int kFormatVersion = 1;
    // Board sides the store accepts; the level shape check allows no more either.
    static constexpr int32_t kMaxSide = 64;

    // Reads and validates folder/index.tsv.gz and checks that every shard it names exists and
    // holds the byte ranges given for it. Throws DataError whose message starts with the file.
    static LevelStore Open(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    const std::vector<LanguageCode>& Languages() const { return languages_; }
    bool CarriesLanguage(LanguageCode code) const;
    const std::vector<std::string>& Shards() const { return shards_; }
    const std::vector<LevelEntry>& Entries() const { return entries_; }
    // None when no entry has that id.
    const LevelEntry* Find(int32_t id) const;

    // The game mode's candidate lookup, over this store in index order: levels with
    // useAsRandomLevel, that size and difficulty, and nounSetUsed <= 0 unless canUseSet2.
    std::vector<const LevelEntry*> GetLevels(int32_t width, int32_t height, Difficulty difficulty,
                                             bool canUseSet2) const;

    // The full record. Throws DataError naming the shard when the record is unreadable, fails
    // the level shape check, repeats a hidden word within a language, or disagrees with its
    // index entry (another id, size, difficulty, flag, date or other hidden words).
    LevelDefinition LoadLevel(const LevelEntry& entry) const;
    // Every record with its entry, reading each compressed block once (for checks and reports).
    void ForEachLevel(const std::function<void(const LevelEntry&, LevelDefinition&)>& visit) const;

private:
    std::string ShardPath(uint32_t shard) const;
    std::string ReadBlock(const LevelEntry& entry) const;
    LevelDefinition ParseRecord(const LevelEntry& entry, std::string_view block) const;

    std::string folder_;
    std::vector<LanguageCode> languages_;
    std::vector<std::string> shards_;
    std::vector<LevelEntry> entries_;  // ascending Id
};

// The store's form of a level's hidden words in one language: sequence words joined by spaces.
std::string JoinHiddenWords(const LevelDefinition& level, LanguageCode code);

}  // namespace plimsy
