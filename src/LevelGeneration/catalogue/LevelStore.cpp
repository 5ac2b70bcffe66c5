#include "LevelStore.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_set>

#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/Quote.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "platform/DateTime.h"
#include "platform/Utf8.h"

namespace plimsy {

namespace fs = std::filesystem;

namespace {

// A block is at most this big once inflated; far above real blocks (a few hundred kB), it
// keeps a corrupt length from asking for gigabytes.
constexpr uint32_t kMaxBlockBytes = 64u << 20;
constexpr uint32_t kMaxLinesPerBlock = 4096;

void SplitTabs(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Counts one language's words of an index row: single spaces between non-empty words.
// Start-up reads every row, so this allocates nothing; that the words of a level differ is
// checked when its record is read (ParseRecord) and by the catalogue check.
std::optional<std::string> CountWords(std::string_view all, size_t& count) {
    count = 0;
    size_t start = 0;
    while (start <= all.size()) {
        size_t space = all.find(' ', start);
        if (space == std::string_view::npos) space = all.size();
        if (space == start) return std::string("an empty word (words are separated by one space)");
        ++count;
        start = space + 1;
    }
    return std::nullopt;
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

std::optional<LanguageCode> LanguageByLocale(std::string_view locale) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (LanguageLocale(static_cast<LanguageCode>(i)) == locale) return static_cast<LanguageCode>(i);
    return std::nullopt;
}

// Shard names come from data: keep them to plain file names inside the store's folder.
bool IsSafeShardName(std::string_view name) {
    if (name.size() < 10 || name.size() > 64 || name.substr(name.size() - 9) != ".jsonl.gz") return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '-' || c == '_' || c == '.';
                       }) &&
           name.find("..") == std::string_view::npos;
}

std::string Describe(const LevelEntry& e) { return "level " + std::to_string(e.Id); }

}  // namespace

std::vector<std::string_view> LevelEntry::HiddenWords(LanguageCode code) const {
    std::vector<std::string_view> out;
    const std::string_view all = words[static_cast<size_t>(code)];
    size_t start = 0;
    while (start < all.size()) {
        size_t space = all.find(' ', start);
        if (space == std::string_view::npos) space = all.size();
        out.push_back(all.substr(start, space - start));
        start = space + 1;
    }
    return out;
}

bool LevelEntry::IncludesAnyWord(LanguageCode code, const std::vector<std::string>& list) const {
    if (list.empty()) return false;
    for (const std::string_view word : HiddenWords(code))
        for (const std::string& listed : list)
            if (listed == word) return true;
    return false;
}

std::string JoinHiddenWords(const LevelDefinition& level, LanguageCode code) {
    std::string out;
    for (const Sequence& s : level.sequences) {
        if (!out.empty()) out += ' ';
        out += s.GetWord(code);
    }
    return out;
}

bool LevelStore::CarriesLanguage(LanguageCode code) const {
    return std::find(languages_.begin(), languages_.end(), code) != languages_.end();
}

const LevelEntry* LevelStore::Find(int32_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const LevelEntry& e, int32_t value) { return e.Id < value; });
    return it != entries_.end() && it->Id == id ? &*it : nullptr;
}

std::vector<const LevelEntry*> LevelStore::GetLevels(int32_t width, int32_t height, Difficulty difficulty,
                                                     bool canUseSet2) const {
    std::vector<const LevelEntry*> out;
    for (const LevelEntry& e : entries_)
        if (e.useAsRandomLevel && e.width == width && e.height == height && e.difficulty == difficulty &&
            (canUseSet2 || e.nounSetUsed <= 0))
            out.push_back(&e);
    return out;
}

std::string LevelStore::ShardPath(uint32_t shard) const { return (fs::path(folder_) / shards_.at(shard)).string(); }

LevelStore LevelStore::Open(const std::string& folder) {
    const std::string indexPath = (fs::path(folder) / kIndexFile).string();
    std::string text;
    try {
        text = TextFile::Read(indexPath);  // gunzipped on the way in
    } catch (const DataError& e) {
        throw DataError(indexPath + ": " + e.what());
    }

    if (!utf8::IsValid(text)) throw DataError(indexPath + ": not valid UTF-8");
    LevelStore store;
    store.folder_ = folder;
    store.entries_.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    size_t lineNumber = 0;
    auto fail = [&](const std::string& problem) -> DataError {
        return DataError(indexPath + ": line " + std::to_string(lineNumber) + ": " + problem);
    };
    bool sawHeader = false, sawLanguages = false;
    std::unordered_set<int32_t> ids;
    std::vector<std::string_view> f;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        SplitTabs(line, f);
        const std::string_view tag = f[0];
        if (!sawHeader) {
            int version = 0;
            if (tag != "plimsy-levels" || f.size() != 2 || !ParseNumber(f[1], version))
                throw fail("expected the header \"plimsy-levels<TAB>" + std::to_string(kFormatVersion) + "\"");
            if (version != kFormatVersion)
                throw fail("format version " + std::to_string(version) + " is not supported (expected " +
                           std::to_string(kFormatVersion) + ")");
            sawHeader = true;
        } else if (tag == "languages") {
            if (sawLanguages) throw fail("a second languages line");
            if (f.size() < 2) throw fail("languages: none listed");
            for (size_t i = 1; i < f.size(); ++i) {
                const auto code = LanguageByLocale(f[i]);
                if (!code)
                    throw fail("unknown language " + QuoteForMessage(f[i]) +
                               " (expected en, sv, fr, de, no, es, it, da)");
                if (store.CarriesLanguage(*code)) throw fail("language " + QuoteForMessage(f[i]) + " is listed twice");
                store.languages_.push_back(*code);
            }
            sawLanguages = true;
        } else if (tag == "shard") {
            if (f.size() != 2 || !IsSafeShardName(f[1]))
                throw fail("expected \"shard<TAB>NAME.jsonl.gz\" with a plain file name");
            store.shards_.emplace_back(f[1]);
        } else if (tag == "level") {
            if (!sawLanguages) throw fail("a level before the languages line");
            const size_t expected = 14 + store.languages_.size();
            if (f.size() != expected)
                throw fail("expected " + std::to_string(expected) + " fields, found " + std::to_string(f.size()));
            LevelEntry e;
            int difficulty = 0, random = 0, hint = 0, dailySize = 0;
            if (!ParseNumber(f[1], e.Id)) throw fail("Id: expected an integer");
            const std::string what = "level " + std::string(f[1]);
            if (!ParseNumber(f[2], e.width) || !ParseNumber(f[3], e.height) || e.width < 1 || e.height < 1 ||
                e.width > kMaxSide || e.height > kMaxSide)
                throw fail(what + ": board size must be 1-" + std::to_string(kMaxSide) + " on each side");
            if (!ParseNumber(f[4], difficulty) || difficulty < 0 || difficulty > 2)
                throw fail(what + ": difficulty must be 0-2");
            e.difficulty = static_cast<Difficulty>(difficulty);
            if (!ParseNumber(f[5], e.nounSetUsed)) throw fail(what + ": nounSetUsed: expected an integer");
            if (!ParseNumber(f[6], random) || random < 0 || random > 1 || !ParseNumber(f[7], hint) || hint < 0 ||
                hint > 1)
                throw fail(what + ": useAsRandomLevel and showHint must be 0 or 1");
            e.useAsRandomLevel = random == 1;
            e.showHint = hint == 1;
            if (f[8] != "-") {
                if (!DateTime::ParseIsoDate(f[8]))
                    throw fail(what + ": dailyDate " + QuoteForMessage(f[8]) + " is not yyyy-MM-dd");
                e.dailyDate = std::string(f[8]);
            }
            if (!ParseNumber(f[9], dailySize) || dailySize < 0 || dailySize > 2)
                throw fail(what + ": dailySize must be 0-2");
            e.dailySize = static_cast<DailyLevelSize>(dailySize);
            if (!ParseNumber(f[10], e.shard) || e.shard >= store.shards_.size())
                throw fail(what + ": shard must name one of the shard lines before it");
            if (!ParseNumber(f[11], e.offset) || !ParseNumber(f[12], e.length) || e.length == 0 ||
                e.length > kMaxBlockBytes)
                throw fail(what + ": block offset and length must be a byte range of at most " +
                           std::to_string(kMaxBlockBytes) + " bytes");
            if (!ParseNumber(f[13], e.line) || e.line >= kMaxLinesPerBlock)
                throw fail(what + ": line in block out of range");
            size_t firstCount = 0;
            for (size_t i = 0; i < store.languages_.size(); ++i) {
                const LanguageCode code = store.languages_[i];
                const std::string_view words = f[14 + i];
                const std::string locale(LanguageLocale(code));
                size_t count = 0;
                if (words.empty()) throw fail(what + ": no " + locale + " words");
                if (auto problem = CountWords(words, count)) throw fail(what + ": " + locale + ": " + *problem);
                if (i == 0) firstCount = count;
                else if (count != firstCount)
                    throw fail(what + ": " + std::to_string(count) + " " + locale + " words where " +
                               std::string(LanguageLocale(store.languages_[0])) + " has " + std::to_string(firstCount));
                e.words[static_cast<size_t>(code)] = std::string(words);
            }
            if (!ids.insert(e.Id).second) throw fail(what + ": the id is used twice");
            store.entries_.push_back(std::move(e));
        } else {
            throw fail("unknown line " + QuoteForMessage(tag));
        }
    }
    if (!sawHeader) throw DataError(indexPath + ": empty index");
    if (!sawLanguages) throw DataError(indexPath + ": no languages line");
    std::sort(store.entries_.begin(), store.entries_.end(),
              [](const LevelEntry& a, const LevelEntry& b) { return a.Id < b.Id; });

    // A missing or short shard is found now, not when a player reaches the level.
    std::vector<uint64_t> sizes(store.shards_.size());
    for (size_t i = 0; i < store.shards_.size(); ++i) {
        std::error_code ec;
        const std::string path = store.ShardPath(static_cast<uint32_t>(i));
        sizes[i] = fs::file_size(path, ec);
        if (ec) throw DataError(path + ": cannot read: " + ec.message());
    }
    for (const LevelEntry& e : store.entries_)
        if (e.offset + e.length > sizes[e.shard])
            throw DataError(indexPath + ": " + Describe(e) + ": its block lies past the end of " +
                            store.shards_[e.shard]);
    return store;
}

std::string LevelStore::ReadBlock(const LevelEntry& entry) const {
    const std::string path = ShardPath(entry.shard);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot open");
    std::string compressed(entry.length, '\0');
    in.seekg(static_cast<std::streamoff>(entry.offset));
    in.read(compressed.data(), static_cast<std::streamsize>(compressed.size()));
    if (!in) throw DataError(path + ": " + Describe(entry) + ": cannot read its block");
    try {
        std::string block = TextFile::Gunzip(compressed);
        if (block.size() > kMaxBlockBytes) throw DataError("block too large");
        return block;
    } catch (const DataError& e) {
        throw DataError(path + ": " + Describe(entry) + ": " + e.what());
    }
}

LevelDefinition LevelStore::ParseRecord(const LevelEntry& entry, std::string_view block) const {
    const std::string path = ShardPath(entry.shard);
    auto fail = [&](const std::string& problem) { return DataError(path + ": " + Describe(entry) + ": " + problem); };
    size_t start = 0;
    for (uint32_t i = 0; i < entry.line; ++i) {
        start = block.find('\n', start);
        if (start == std::string_view::npos) throw fail("its block has fewer lines than the index says");
        ++start;
    }
    size_t end = block.find('\n', start);
    if (end == std::string_view::npos) end = block.size();
    const std::string_view line = block.substr(start, end - start);
    LevelDefinition level;
    try {
        level = LevelFromJson(line);
    } catch (const DataError& e) {
        throw fail(e.what());
    }
    if (auto problem = CheckLevelShape(level)) throw fail(*problem);
    if (level.Id != entry.Id) throw fail("the record has id " + std::to_string(level.Id));
    if (level.width != entry.width || level.height != entry.height || level.difficulty != entry.difficulty ||
        level.nounSetUsed != entry.nounSetUsed || level.useAsRandomLevel != entry.useAsRandomLevel ||
        level.showHint != entry.showHint || level.dailyDate != entry.dailyDate || level.dailySize != entry.dailySize)
        throw fail("the record's size, difficulty, flags or daily values differ from the index");
    for (const LanguageCode code : languages_) {
        if (JoinHiddenWords(level, code) != entry.words[static_cast<size_t>(code)])
            throw fail("the record's " + std::string(LanguageLocale(code)) + " words differ from the index");
        const auto words = entry.HiddenWords(code);
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j)
                if (words[i] == words[j])
                    throw fail("the " + std::string(LanguageLocale(code)) + " word " + QuoteForMessage(words[i]) +
                               " repeats");
    }
    return level;
}

LevelDefinition LevelStore::LoadLevel(const LevelEntry& entry) const { return ParseRecord(entry, ReadBlock(entry)); }

void LevelStore::ForEachLevel(const std::function<void(const LevelEntry&, LevelDefinition&)>& visit) const {
    std::vector<const LevelEntry*> order;
    order.reserve(entries_.size());
    for (const LevelEntry& e : entries_) order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const LevelEntry* a, const LevelEntry* b) {
        return std::tie(a->shard, a->offset, a->line) < std::tie(b->shard, b->offset, b->line);
    });
    std::string block;
    const LevelEntry* blockOf = nullptr;
    for (const LevelEntry* e : order) {
        if (!blockOf || blockOf->shard != e->shard || blockOf->offset != e->offset) {
            block = ReadBlock(*e);
            blockOf = e;
        }
        LevelDefinition level = ParseRecord(*e, block);
        visit(*e, level);
    }
}

}  // namespace plimsy
