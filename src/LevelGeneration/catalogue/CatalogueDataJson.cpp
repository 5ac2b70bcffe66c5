#include "CatalogueDataJson.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/JsonReader.h"

namespace plimsy::catalogue_json {

namespace fs = std::filesystem;

void Fail(const std::string& where, const std::string& problem) {
    throw DataError(where.empty() ? problem : where + ": " + problem);
}

std::string Key(const std::string& where, const char* key) { return JsonMemberPath(where, key); }
std::string At(const std::string& where, size_t index) { return JsonIndexPath(where, index); }

json Parse(std::string_view text) { return ParseJson(text); }

json ParseFile(const std::string& path) { return ParseJsonFile(path); }

const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& ExpectObject(const json& v, const std::string& where) {
    JsonReader(v, where).ExpectObject();
    return v;
}

const json* ReadArray(const json& object, const char* key, const std::string& where) {
    auto v = JsonReader(object, where).Find(key);
    if (!v) return nullptr;
    v->ExpectArray();
    return &v->Value();
}

std::string ReadString(const json& object, const char* key, const std::string& where, std::string def) {
    return JsonReader(object, where).String(key, std::move(def));
}

std::string RequireString(const json& object, const char* key, const std::string& where) {
    std::string s = ReadString(object, key, where);
    if (s.empty()) Fail(Key(where, key), "missing");
    return s;
}

int32_t ReadInt(const json& object, const char* key, const std::string& where, int32_t def) {
    return JsonReader(object, where).Int(key, def);
}

bool ReadBool(const json& object, const char* key, const std::string& where, bool def) {
    return JsonReader(object, where).Bool(key, def);
}

Color ReadColor(const json& object, const char* key, const std::string& where, Color def) {
    return JsonReader(object, where).ColorValue(key, def);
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
            const JsonReader position(*p, Key(at, "position"));
            t.position.x = position.Float("x", t.position.x);
            t.position.y = position.Float("y", t.position.y);
        }
        // Claims store the last claimed threshold, so rewards only open in ascending order.
        if (t.tier < 1) Fail(Key(at, "tier"), "expected 1 or more");
        if (!tiers.empty() && t.tier <= tiers.back().tier)
            Fail(Key(at, "tier"),
                 "tiers must ascend (" + std::to_string(t.tier) + " after " + std::to_string(tiers.back().tier) + ")");
        tiers.push_back(std::move(t));
    }
    return tiers;
}

std::string ResolveReference(const std::string& ref, const std::string& fromFolder, const std::string& root,
                             const std::string& where) {
    const fs::path relative(ref);
    if (ref.empty()) Fail(where, "expected a file name");
    if (relative.has_root_name() || relative.has_root_directory())
        Fail(where, DescribeJsonValue(ref) + " must be a path relative to the file that names it");
    const fs::path full = (fs::path(fromFolder) / relative).lexically_normal();
    fs::path base = fs::absolute(root).lexically_normal();
    if (base.filename().empty()) base = base.parent_path();
    const fs::path inside = fs::absolute(full).lexically_normal().lexically_relative(base);
    if (inside.empty() || *inside.begin() == "..")
        Fail(where, DescribeJsonValue(ref) + " leads outside the data folder");
    return full.string();
}

}  // namespace plimsy::catalogue_json
