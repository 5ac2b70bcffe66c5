#include "LevelStoreWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "LevelGeneration/LevelJson.h"
#include "LevelStore.h"
#include "LevelGeneration/Quote.h"
#include "LevelGeneration/Text.h"
#include "platform/DateTime.h"

namespace plimsy {

namespace fs = std::filesystem;

namespace {

std::string Gzip(std::string_view data) {
    z_stream zs{};
    // 16 + MAX_WBITS: a gzip wrapper, so each block is a complete gzip member and a shard is
    // an ordinary .gz file that standard tools read as one stream.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw DataError("cannot start gzip");
    std::string out;
    out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw DataError("gzip failed");
    out.resize(zs.total_out);
    return out;
}

void WriteAtomically(const fs::path& path, std::string_view content) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw DataError(path.string() + ": cannot write: " + std::strerror(errno));
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            std::remove(tmp.string().c_str());
            throw DataError(path.string() + ": cannot write: " + std::strerror(errno));
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw DataError(path.string() + ": cannot write: " + ec.message());
    }
}

void CheckLevel(const LevelDefinition& level, const std::vector<LanguageCode>& languages) {
    const std::string what = "level " + std::to_string(level.Id);
    if (auto problem = CheckLevelShape(level)) throw DataError(what + ": " + *problem);
    if (level.width > LevelStore::kMaxSide || level.height > LevelStore::kMaxSide)
        throw DataError(what + ": board too large");
    for (const LanguageCode code : languages) {
        std::set<std::string> seen;
        for (const Sequence& s : level.sequences) {
            const std::string& word = s.GetWord(code);
            if (word.empty())
                throw DataError(what + ": a sequence has no " + std::string(LanguageName(code)) + " word");
            for (char32_t c : Utf8ToU32(word))
                if (IsUnicodeWhiteSpace(c))
                    throw DataError(what + ": the word " + QuoteForMessage(word) + " holds white space");
            if (!seen.insert(word).second) throw DataError(what + ": the word " + QuoteForMessage(word) + " repeats");
        }
    }
}

}  // namespace

LevelStoreStats LevelStoreWriter::Write(const std::string& folder, const std::vector<LanguageCode>& languages,
                                        const std::vector<LevelDefinition>& levels, int recordsPerBlock) {
    if (languages.empty()) throw DataError(folder + ": a store needs at least one language");
    if (recordsPerBlock < 1) recordsPerBlock = 1;
    std::set<int32_t> ids;
    for (const LevelDefinition& level : levels) {
        CheckLevel(level, languages);
        if (!ids.insert(level.Id).second)
            throw DataError("level " + std::to_string(level.Id) + ": the id is used twice");
    }

    // Shards by board size; records within a shard by id.
    std::map<std::pair<int32_t, int32_t>, std::vector<const LevelDefinition*>> bySize;
    for (const LevelDefinition& level : levels) bySize[{level.width, level.height}].push_back(&level);

    struct Row {
        const LevelDefinition* level;
        uint32_t shard;
        uint64_t offset;
        uint32_t length;
        uint32_t line;
    };
    std::vector<Row> rows;
    std::vector<std::string> shardNames;
    std::vector<std::string> shardData;
    for (auto& [size, list] : bySize) {
        std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->Id < b->Id; });
        const auto shard = static_cast<uint32_t>(shardNames.size());
        shardNames.push_back(std::to_string(size.first) + "x" + std::to_string(size.second) + ".jsonl.gz");
        std::string data;
        for (size_t first = 0; first < list.size(); first += static_cast<size_t>(recordsPerBlock)) {
            const size_t last = std::min(list.size(), first + static_cast<size_t>(recordsPerBlock));
            std::string block;
            for (size_t i = first; i < last; ++i) block += LevelToJson(*list[i], -1) + "\n";
            const std::string member = Gzip(block);
            for (size_t i = first; i < last; ++i)
                rows.push_back({list[i], shard, data.size(), static_cast<uint32_t>(member.size()),
                                static_cast<uint32_t>(i - first)});
            data += member;
        }
        shardData.push_back(std::move(data));
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.level->Id < b.level->Id; });

    std::string index = "plimsy-levels\t" + std::to_string(LevelStore::kFormatVersion) + "\n";
    index += "languages";
    for (const LanguageCode code : languages) index += "\t" + std::string(LanguageLocale(code));
    index += "\n";
    for (const auto& name : shardNames) index += "shard\t" + name + "\n";
    index +=
        "# level Id width height difficulty nounSetUsed useAsRandomLevel showHint dailyDate dailySize "
        "shard offset length line, then the hidden words of each language\n";
    for (const Row& r : rows) {
        const LevelDefinition& l = *r.level;
        index += "level\t" + std::to_string(l.Id) + "\t" + std::to_string(l.width) + "\t" + std::to_string(l.height) +
                 "\t" + std::to_string(static_cast<int>(l.difficulty)) + "\t" + std::to_string(l.nounSetUsed) + "\t" +
                 (l.useAsRandomLevel ? "1" : "0") + "\t" + (l.showHint ? "1" : "0") + "\t" +
                 (l.dailyDate.empty() ? std::string("-") : l.dailyDate) + "\t" +
                 std::to_string(static_cast<int>(l.dailySize)) + "\t" + std::to_string(r.shard) + "\t" +
                 std::to_string(r.offset) + "\t" + std::to_string(r.length) + "\t" + std::to_string(r.line);
        for (const LanguageCode code : languages) index += "\t" + JoinHiddenWords(l, code);
        index += "\n";
    }

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw DataError(folder + ": cannot create the folder: " + ec.message());
    LevelStoreStats stats;
    stats.levels = levels.size();
    stats.shards = shardNames.size();
    for (size_t i = 0; i < shardNames.size(); ++i) {
        WriteAtomically(fs::path(folder) / shardNames[i], shardData[i]);
        stats.shardBytes += shardData[i].size();
    }
    const std::string packedIndex = Gzip(index);
    WriteAtomically(fs::path(folder) / LevelStore::kIndexFile, packedIndex);
    stats.indexBytes = packedIndex.size();

    // Shards of an earlier build that this one no longer has would only take up room.
    const std::set<std::string> written(shardNames.begin(), shardNames.end());
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        if (item.is_regular_file() && name.size() > 9 && name.substr(name.size() - 9) == ".jsonl.gz" &&
            !written.count(name))
            fs::remove(item.path(), ec);
    }
    return stats;
}

}  // namespace plimsy
