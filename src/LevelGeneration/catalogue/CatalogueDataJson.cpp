#include "CatalogueDataJson.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Text.h"

namespace plimsy::catalogue_json {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxNesting = 64;

int NestingDepth(std::string_view text) {
    int depth = 0, maxDepth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            maxDepth = std::max(maxDepth, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return maxDepth;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void Fail(const std::string& where, const std::string& problem) {
    throw DataError(where.empty() ? problem : where + ": " + problem);
}

std::string Key(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
std::string At(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

json Parse(std::string_view text) {
    // A far deeper document is broken or hostile; refusing it keeps the recursive parser safe.
    if (NestingDepth(text) > kMaxNesting) throw DataError("malformed JSON: nested too deeply");
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string message = e.what();
        if (auto end = message.find("] "); message.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            message = message.substr(end + 2);
        throw DataError("malformed JSON: " + message);
    }
}

json ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot open: " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw DataError(path + ": cannot read: " + std::strerror(errno));
    try {
        return Parse(ss.str());
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
}

const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& ExpectObject(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, std::string("expected an object, got ") + v.type_name());
    return v;
}

const json* ReadArray(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (v && !v->is_array()) Fail(Key(where, key), std::string("expected an array, got ") + v->type_name());
    return v;
}

std::string ReadString(const json& object, const char* key, const std::string& where, std::string def) {
    const json* v = Member(object, key);
    if (!v) return def;
    if (!v->is_string()) Fail(Key(where, key), std::string("expected a string, got ") + v->type_name());
    std::string s = v->get<std::string>();
    if (!IsValidUtf8(s)) Fail(Key(where, key), "not valid UTF-8");
    return s;
}

std::string RequireString(const json& object, const char* key, const std::string& where) {
    std::string s = ReadString(object, key, where);
    if (s.empty()) Fail(Key(where, key), "missing");
    return s;
}

int32_t ReadInt(const json& object, const char* key, const std::string& where, int32_t def) {
    const json* v = Member(object, key);
    if (!v) return def;
    if (v->is_number_integer() || v->is_number_unsigned()) {
        const auto n = v->get<int64_t>();
        if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
            Fail(Key(where, key), "number out of range");
        if (n < INT32_MIN || n > INT32_MAX) Fail(Key(where, key), "number out of range");
        return static_cast<int32_t>(n);
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (d != static_cast<double>(static_cast<int64_t>(d)) || d < INT32_MIN || d > INT32_MAX)
            Fail(Key(where, key), "expected an integer");
        return static_cast<int32_t>(d);
    }
    Fail(Key(where, key), std::string("expected an integer, got ") + v->type_name());
}

bool ReadBool(const json& object, const char* key, const std::string& where, bool def) {
    const json* v = Member(object, key);
    if (!v) return def;
    if (!v->is_boolean()) Fail(Key(where, key), std::string("expected true or false, got ") + v->type_name());
    return v->get<bool>();
}

Color ReadColor(const json& object, const char* key, const std::string& where, Color def) {
    const json* v = Member(object, key);
    if (!v) return def;
    const std::string here = Key(where, key);
    constexpr const char* kExpected = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] with components 0-1";
    float parts[4] = {1, 1, 1, 1};
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(here, kExpected);
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) Fail(here, kExpected);
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else {
        if (!v->is_array() || (v->size() != 3 && v->size() != 4)) Fail(here, kExpected);
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) Fail(here, kExpected);
            const double d = (*v)[i].get<double>();
            if (!(d >= 0.0 && d <= 1.0)) Fail(here, kExpected);
            parts[i] = static_cast<float>(d);
        }
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

GridPosition ReadGrid(const json& object, const char* key, const std::string& where, GridPosition def) {
    const json* v = Member(object, key);
    if (!v) return def;
    const std::string here = Key(where, key);
    ExpectObject(*v, here);
    return {ReadInt(*v, "x", here, def.x), ReadInt(*v, "y", here, def.y)};
}

PackVisuals ReadVisuals(const json& object, const char* key, const std::string& where) {
    PackVisuals p;
    const json* v = Member(object, key);
    if (!v) return p;
    const std::string here = Key(where, key);
    ExpectObject(*v, here);
    p.image = ReadString(*v, "image", here);
    p.color = ReadColor(*v, "color", here, p.color);
    p.overrideLevelColor = ReadColor(*v, "overrideLevelColor", here, p.overrideLevelColor);
    p.particles = ReadString(*v, "particles", here);
    return p;
}

LocalizedTextRef ReadTextRef(const json& object, const char* key, const std::string& where) {
    LocalizedTextRef ref;
    const json* v = Member(object, key);
    if (!v) return ref;
    const std::string here = Key(where, key);
    ExpectObject(*v, here);
    ref.table = ReadString(*v, "table", here);
    ref.key = RequireString(*v, "key", here);
    ref.arguments = ReadInt(*v, "arguments", here, 0);
    if (ref.arguments < 0 || ref.arguments > 8) Fail(Key(here, "arguments"), "expected 0-8");
    return ref;
}

std::vector<RewardTier> ReadRewardTiers(const json& object, const char* key, const std::string& where) {
    std::vector<RewardTier> tiers;
    const json* list = ReadArray(object, key, where);
    if (!list) return tiers;
    const std::string here = Key(where, key);
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = At(here, i);
        const json& v = ExpectObject((*list)[i], at);
        RewardTier t;
        t.tier = ReadInt(v, "tier", at);
        t.reward = RequireString(v, "reward", at);
        if (const json* p = Member(v, "position")) {
            ExpectObject(*p, Key(at, "position"));
            for (const char* axis : {"x", "y"}) {
                const json* n = Member(*p, axis);
                if (!n) continue;
                if (!n->is_number()) Fail(Key(Key(at, "position"), axis), "expected a number");
                (axis[0] == 'x' ? t.position.x : t.position.y) = n->get<float>();
            }
        }
        // Claims store the last claimed threshold, so rewards only open in ascending order.
        if (t.tier < 1) Fail(Key(at, "tier"), "expected 1 or more");
        if (!tiers.empty() && t.tier <= tiers.back().tier)
            Fail(Key(at, "tier"), "tiers must ascend (" + std::to_string(t.tier) + " after " +
                                      std::to_string(tiers.back().tier) + ")");
        tiers.push_back(std::move(t));
    }
    return tiers;
}

std::string ResolveReference(const std::string& ref, const std::string& fromFolder, const std::string& root,
                             const std::string& where) {
    const fs::path relative(ref);
    if (ref.empty()) Fail(where, "expected a file name");
    if (relative.has_root_name() || relative.has_root_directory())
        Fail(where, "\"" + ref + "\" must be a path relative to the file that names it");
    const fs::path full = (fs::path(fromFolder) / relative).lexically_normal();
    fs::path base = fs::absolute(root).lexically_normal();
    if (base.filename().empty()) base = base.parent_path();
    const fs::path inside = fs::absolute(full).lexically_normal().lexically_relative(base);
    if (inside.empty() || *inside.begin() == "..")
        Fail(where, "\"" + ref + "\" leads outside the data folder");
    return full.string();
}

}  // namespace plimsy::catalogue_json
