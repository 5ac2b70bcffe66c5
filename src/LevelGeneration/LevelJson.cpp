#include "LevelJson.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "LevelJsonDetail.h"
#include "Quote.h"
#include "Text.h"
#include "platform/DateTime.h"
#include "platform/JsonReader.h"

namespace plimsy {

using nlohmann::json;

namespace {

template <typename Enum>
Enum ReadEnum(const JsonReader& obj, const char* key, Enum def, int32_t count) {
    const int32_t n = obj.Int(key, static_cast<int32_t>(def));
    if (n < 0 || n >= count)
        throw DataError(JsonMemberPath(obj.Path(), key) + ": value " + std::to_string(n) + " is out of range 0-" +
                        std::to_string(count - 1));
    return static_cast<Enum>(n);
}

GridPosition ReadGridPosition(const JsonReader& v) {
    v.ExpectObject();
    return {v.Int("x", 0), v.Int("y", 0)};
}

}  // namespace

json GridPositionToJson(const GridPosition& p) { return json{{"x", p.x}, {"y", p.y}}; }

GridPosition GridPositionFromJson(const json& value, const char* what) {
    return ReadGridPosition(JsonReader(value, what ? what : ""));
}

json LevelToJsonValue(const LevelDefinition& level) {
    json sequences = json::array();
    for (const Sequence& s : level.sequences) {
        json words = json::array();
        for (const Word& w : s.words) words.push_back({{"code", static_cast<int32_t>(w.code)}, {"word", w.word}});
        json positions = json::array();
        for (const GridPosition& p : s.positions) positions.push_back(GridPositionToJson(p));
        sequences.push_back({{"words", std::move(words)},
                             {"positions", std::move(positions)},
                             {"ignoredProbability", s.ignoredProbability},
                             {"defaultLanguage", static_cast<int32_t>(s.defaultLanguage)}});
    }
    json allWords = json::array();
    for (const LevelWords& lw : level.allWords)
        allWords.push_back({{"code", static_cast<int32_t>(lw.code)}, {"serializedTrie", lw.serializedTrie}});
    // Keys in the record's field order; nlohmann's ordered_json is not needed because readers
    // go by key, but a stable order keeps diffs of shipped levels readable.
    json out = json::object();
    out["name"] = level.name;
    out["Id"] = level.Id;
    out["width"] = level.width;
    out["height"] = level.height;
    out["seed"] = level.seed;
    out["difficulty"] = static_cast<int32_t>(level.difficulty);
    out["gameModeType"] = static_cast<int32_t>(level.gameModeType);
    out["sequences"] = std::move(sequences);
    out["allWords"] = std::move(allWords);
    out["selectedLanguage"] = static_cast<int32_t>(level.selectedLanguage);
    out["useAsRandomLevel"] = level.useAsRandomLevel;
    out["showHint"] = level.showHint;
    out["nounSetUsed"] = level.nounSetUsed;
    out["dailyDate"] = level.dailyDate;
    out["dailySize"] = static_cast<int32_t>(level.dailySize);
    return out;
}

LevelDefinition LevelFromJsonValue(const json& value) {
    const JsonReader root(value, "level");
    root.ExpectObject();
    LevelDefinition level;
    level.name = root.String("name");
    level.Id = root.Int("Id", 0);
    level.width = root.Int("width", 3);
    level.height = root.Int("height", 3);
    level.seed = root.Int("seed", 0);
    level.difficulty = ReadEnum(root, "difficulty", Difficulty::Easy, 3);
    level.gameModeType = ReadEnum(root, "gameModeType", GameModeType::Core, 3);
    root.ForEach("sequences", [&](const JsonReader& sv) {
        sv.ExpectObject();
        Sequence s;
        sv.ForEach("words", [&](const JsonReader& wv) {
            wv.ExpectObject();
            s.words.push_back({ReadEnum(wv, "code", LanguageCode::English, kLanguageCount), wv.String("word")});
        });
        sv.ForEach("positions", [&](const JsonReader& pv) { s.positions.push_back(ReadGridPosition(pv)); });
        s.ignoredProbability = sv.Bool("ignoredProbability", false);
        s.defaultLanguage = ReadEnum(sv, "defaultLanguage", LanguageCode::English, kLanguageCount);
        level.sequences.push_back(std::move(s));
    });
    root.ForEach("allWords", [&](const JsonReader& lv) {
        lv.ExpectObject();
        LevelWords lw;
        lw.code = ReadEnum(lv, "code", LanguageCode::English, kLanguageCount);
        lw.serializedTrie = lv.String("serializedTrie");
        level.allWords.push_back(std::move(lw));
    });
    level.selectedLanguage = ReadEnum(root, "selectedLanguage", LanguageCode::English, kLanguageCount);
    level.useAsRandomLevel = root.Bool("useAsRandomLevel", true);
    level.showHint = root.Bool("showHint", false);
    level.nounSetUsed = root.Int("nounSetUsed", 0);
    level.dailyDate = root.String("dailyDate");
    level.dailySize = ReadEnum(root, "dailySize", DailyLevelSize::Small, 3);
    return level;
}

LevelDefinition LevelFromJson(std::string_view text) { return LevelFromJsonValue(ParseJson(text)); }

std::string LevelToJson(const LevelDefinition& level, int indent) { return LevelToJsonValue(level).dump(indent); }

std::optional<std::string> CheckLevelShape(const LevelDefinition& level) {
    auto pos = [](const GridPosition& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; };
    auto seqName = [&](size_t i) {
        const std::string& w = level.sequences[i].DefaultWord();
        return "sequence " + std::to_string(i) + (w.empty() ? "" : " (" + QuoteForMessage(w) + ")");
    };
    // Boards are phone-sized; the cap keeps a hostile record from asking for a huge grid.
    if (level.width < 1 || level.height < 1 || level.width > 64 || level.height > 64)
        return "board size " + std::to_string(level.width) + " x " + std::to_string(level.height) +
               " is outside 1 x 1 to 64 x 64";
    if (level.sequences.empty()) return std::string("the level has no sequences");
    // The day a daily level belongs to is looked up by this text; a date that does not exist
    // would make the level belong to no day.
    if (!level.dailyDate.empty() && !DateTime::ParseIsoDate(level.dailyDate))
        return "dailyDate " + QuoteForMessage(level.dailyDate) + ": not a date (yyyy-MM-dd)";
    std::unordered_map<int64_t, size_t> owner;
    for (size_t i = 0; i < level.sequences.size(); ++i) {
        const Sequence& s = level.sequences[i];
        if (s.positions.empty()) return seqName(i) + " has no positions";
        // Each letter of a word lies on one cell of its path: a word of another length would
        // leave cells blank or letters off the board.
        for (size_t k = 0; k < s.words.size(); ++k) {
            const std::string& word = s.words[k].word;
            if (word.empty()) continue;
            const std::string field = "sequences[" + std::to_string(i) + "].words[" + std::to_string(k) + "].word " +
                                      QuoteForMessage(word) + ": ";
            const std::u32string letters = Utf8ToU32(word);
            if (letters.size() != s.positions.size())
                return field + std::to_string(letters.size()) + " letters for a path of " +
                       std::to_string(s.positions.size()) + " cells";
            for (char32_t c : letters) {
                if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return field + "holds a control character";
                if (IsUnicodeWhiteSpace(c)) return field + "holds white space";
            }
        }
        for (size_t k = 0; k < s.positions.size(); ++k) {
            const GridPosition& p = s.positions[k];
            if (p.x < 0 || p.y < 0 || p.x >= level.width || p.y >= level.height)
                return seqName(i) + ": position " + pos(p) + " lies off the " + std::to_string(level.width) + " x " +
                       std::to_string(level.height) + " board";
            if (k > 0) {
                const GridPosition& q = s.positions[k - 1];
                const int dx = std::abs(p.x - q.x), dy = std::abs(p.y - q.y);
                if (dx + dy != 1)
                    return seqName(i) + ": positions " + pos(q) + " and " + pos(p) + " are not straight neighbours";
            }
            const int64_t key = static_cast<int64_t>(p.x) * 1000 + p.y;
            auto [it, inserted] = owner.emplace(key, i);
            if (!inserted) {
                if (it->second == i) return seqName(i) + ": position " + pos(p) + " repeats";
                return seqName(it->second) + " and " + seqName(i) + " share the cell " + pos(p);
            }
        }
    }
    return std::nullopt;
}

}  // namespace plimsy
