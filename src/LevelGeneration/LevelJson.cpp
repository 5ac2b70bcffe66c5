#include "LevelJson.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "LevelJsonDetail.h"
#include "Text.h"

namespace plimsy {

using nlohmann::json;

namespace {

std::string TypeName(const json& v) { return v.type_name(); }

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw DataError(where.empty() ? what : where + ": " + what);
}

const json* Member(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

int32_t ReadInt(const json& obj, const char* key, int32_t def, const std::string& where) {
    const json* v = Member(obj, key);
    if (!v) return def;
    if (v->is_number_integer() || v->is_number_unsigned()) {
        const auto n = v->get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) Fail(where + "." + key, "number out of range");
        return static_cast<int32_t>(n);
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (d != static_cast<double>(static_cast<int64_t>(d)) || d < INT32_MIN || d > INT32_MAX)
            Fail(where + "." + key, "expected an integer");
        return static_cast<int32_t>(d);
    }
    Fail(where + "." + key, "expected an integer, got " + TypeName(*v));
}

bool ReadBool(const json& obj, const char* key, bool def, const std::string& where) {
    const json* v = Member(obj, key);
    if (!v) return def;
    if (!v->is_boolean()) Fail(where + "." + key, "expected true or false, got " + TypeName(*v));
    return v->get<bool>();
}

std::string ReadString(const json& obj, const char* key, const std::string& where) {
    const json* v = Member(obj, key);
    if (!v) return {};
    if (!v->is_string()) Fail(where + "." + key, "expected a string, got " + TypeName(*v));
    std::string s = v->get<std::string>();
    if (!IsValidUtf8(s)) Fail(where + "." + key, "not valid UTF-8");
    return s;
}

template <typename Enum>
Enum ReadEnum(const json& obj, const char* key, Enum def, int32_t count, const std::string& where) {
    const int32_t n = ReadInt(obj, key, static_cast<int32_t>(def), where);
    if (n < 0 || n >= count) Fail(where + "." + key, "value " + std::to_string(n) + " is out of range 0-" + std::to_string(count - 1));
    return static_cast<Enum>(n);
}

const json& RequireObject(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "expected an object, got " + TypeName(v));
    return v;
}

const json* ReadArray(const json& obj, const char* key, const std::string& where) {
    const json* v = Member(obj, key);
    if (!v) return nullptr;
    if (!v->is_array()) Fail(where + "." + key, "expected an array, got " + TypeName(*v));
    return v;
}

std::string Indexed(const std::string& where, const char* key, size_t i) {
    return where + "." + key + "[" + std::to_string(i) + "]";
}

}  // namespace

json GridPositionToJson(const GridPosition& p) { return json{{"x", p.x}, {"y", p.y}}; }

GridPosition GridPositionFromJson(const json& value, const char* what) {
    const std::string where = what ? what : "";
    RequireObject(value, where);
    return {ReadInt(value, "x", 0, where), ReadInt(value, "y", 0, where)};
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
    const std::string root = "level";
    RequireObject(value, root);
    LevelDefinition level;
    level.name = ReadString(value, "name", root);
    level.Id = ReadInt(value, "Id", 0, root);
    level.width = ReadInt(value, "width", 3, root);
    level.height = ReadInt(value, "height", 3, root);
    level.seed = ReadInt(value, "seed", 0, root);
    level.difficulty = ReadEnum(value, "difficulty", Difficulty::Easy, 3, root);
    level.gameModeType = ReadEnum(value, "gameModeType", GameModeType::Core, 3, root);
    if (const json* seqs = ReadArray(value, "sequences", root)) {
        for (size_t i = 0; i < seqs->size(); ++i) {
            const std::string where = Indexed(root, "sequences", i);
            const json& sv = RequireObject((*seqs)[i], where);
            Sequence s;
            if (const json* words = ReadArray(sv, "words", where)) {
                for (size_t k = 0; k < words->size(); ++k) {
                    const std::string ww = Indexed(where, "words", k);
                    const json& wv = RequireObject((*words)[k], ww);
                    s.words.push_back({ReadEnum(wv, "code", LanguageCode::English, kLanguageCount, ww),
                                       ReadString(wv, "word", ww)});
                }
            }
            if (const json* positions = ReadArray(sv, "positions", where)) {
                for (size_t k = 0; k < positions->size(); ++k) {
                    const std::string pw = Indexed(where, "positions", k);
                    s.positions.push_back(GridPositionFromJson((*positions)[k], pw.c_str()));
                }
            }
            s.ignoredProbability = ReadBool(sv, "ignoredProbability", false, where);
            s.defaultLanguage = ReadEnum(sv, "defaultLanguage", LanguageCode::English, kLanguageCount, where);
            level.sequences.push_back(std::move(s));
        }
    }
    if (const json* all = ReadArray(value, "allWords", root)) {
        for (size_t i = 0; i < all->size(); ++i) {
            const std::string where = Indexed(root, "allWords", i);
            const json& lv = RequireObject((*all)[i], where);
            LevelWords lw;
            lw.code = ReadEnum(lv, "code", LanguageCode::English, kLanguageCount, where);
            lw.serializedTrie = ReadString(lv, "serializedTrie", where);
            level.allWords.push_back(std::move(lw));
        }
    }
    level.selectedLanguage = ReadEnum(value, "selectedLanguage", LanguageCode::English, kLanguageCount, root);
    level.useAsRandomLevel = ReadBool(value, "useAsRandomLevel", true, root);
    level.showHint = ReadBool(value, "showHint", false, root);
    level.nounSetUsed = ReadInt(value, "nounSetUsed", 0, root);
    level.dailyDate = ReadString(value, "dailyDate", root);
    level.dailySize = ReadEnum(value, "dailySize", DailyLevelSize::Small, 3, root);
    return level;
}

LevelDefinition LevelFromJson(std::string_view text) {
    // Nesting in a level is at most five deep; a far deeper document is hostile or broken,
    // and refusing it up front keeps the recursive parser from exhausting the stack.
    int depth = 0, maxDepth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') maxDepth = std::max(maxDepth, ++depth);
        else if (c == '}' || c == ']') --depth;
    }
    if (maxDepth > 64) throw DataError("malformed JSON: nested too deeply");
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        // Parse again with exceptions on only to get the position of the fault for the message.
        try {
            json again = json::parse(text.begin(), text.end());
            (void)again;
        } catch (const json::parse_error& e) {
            std::string msg = e.what();
            const auto pos = msg.find("parse error");
            throw DataError("malformed JSON: " + (pos == std::string::npos ? msg : msg.substr(pos)));
        }
        throw DataError("malformed JSON");
    }
    return LevelFromJsonValue(value);
}

std::string LevelToJson(const LevelDefinition& level, int indent) { return LevelToJsonValue(level).dump(indent); }

std::optional<std::string> CheckLevelShape(const LevelDefinition& level) {
    auto pos = [](const GridPosition& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; };
    auto seqName = [&](size_t i) {
        const std::string& w = level.sequences[i].DefaultWord();
        return "sequence " + std::to_string(i) + (w.empty() ? "" : " (\"" + w + "\")");
    };
    // Boards are phone-sized; the cap keeps a hostile record from asking for a huge grid.
    if (level.width < 1 || level.height < 1 || level.width > 64 || level.height > 64)
        return "board size " + std::to_string(level.width) + " x " + std::to_string(level.height) +
               " is outside 1 x 1 to 64 x 64";
    if (level.sequences.empty()) return std::string("the level has no sequences");
    std::unordered_map<int64_t, size_t> owner;
    for (size_t i = 0; i < level.sequences.size(); ++i) {
        const Sequence& s = level.sequences[i];
        if (s.positions.empty()) return seqName(i) + " has no positions";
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
