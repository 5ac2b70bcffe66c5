#include "GameDefinitionsJson.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "TextFile.h"

namespace plimsy {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw DataError(where.empty() ? problem : where + ": " + problem);
}

std::string Field(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
std::string Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

const json* Find(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

int32_t ReadInt(const json& value, const std::string& where, int64_t lo, int64_t hi) {
    if (!value.is_number_integer()) Fail(where, "expected an integer");
    int64_t n = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(where, "out of range");
        n = static_cast<int64_t>(u);
    } else {
        n = value.get<int64_t>();
    }
    if (n < lo || n > hi)
        Fail(where, std::to_string(n) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int32_t>(n);
}

float ReadFloat(const json& value, const std::string& where, double lo, double hi) {
    if (!value.is_number()) Fail(where, "expected a number");
    const double d = value.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) Fail(where, "out of range " + json(lo).dump() + ".." + json(hi).dump());
    return static_cast<float>(d);
}

void OptionalInt(const json& object, const char* key, const std::string& where, int32_t& out, int64_t lo,
                 int64_t hi) {
    if (const json* v = Find(object, key)) out = ReadInt(*v, Field(where, key), lo, hi);
}

void OptionalFloat(const json& object, const char* key, const std::string& where, float& out, double lo,
                   double hi) {
    if (const json* v = Find(object, key)) out = ReadFloat(*v, Field(where, key), lo, hi);
}

const json& RequireObject(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected an object");
    return value;
}

const json& RequireArray(const json& value, const std::string& where) {
    if (!value.is_array()) Fail(where, "expected an array");
    return value;
}

// Enumerations are numbers in stored data; names are accepted too because people write these files.
Difficulty ReadDifficulty(const json& value, const std::string& where) {
    if (value.is_string()) {
        if (auto d = ParseDifficulty(value.get<std::string>())) return *d;
        Fail(where, "unknown difficulty \"" + value.get<std::string>() + "\" (expected Easy, Medium, Hard or 0-2)");
    }
    return static_cast<Difficulty>(ReadInt(value, where, 0, 2));
}

LanguageCode ReadLanguage(const json& value, const std::string& where) {
    if (value.is_string()) {
        if (auto code = ParseLanguage(value.get<std::string>())) return *code;
        Fail(where, "unknown language \"" + value.get<std::string>() + "\"");
    }
    return static_cast<LanguageCode>(ReadInt(value, where, 0, kLanguageCount - 1));
}

std::vector<LengthProbability> ReadLengthList(const json& value, const std::string& where) {
    std::vector<LengthProbability> list;
    RequireArray(value, where);
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = Index(where, i);
        const json& entry = RequireObject(value[i], at);
        LengthProbability p;
        const json* length = Find(entry, "length");
        const json* percent = Find(entry, "percent");
        if (length == nullptr) Fail(Field(at, "length"), "missing");
        if (percent == nullptr) Fail(Field(at, "percent"), "missing");
        p.length = ReadInt(*length, Field(at, "length"), 1, 1000);
        p.percent = ReadFloat(*percent, Field(at, "percent"), 0, 1);
        list.push_back(p);
    }
    return list;
}

std::vector<DirectionProbability> ReadDirectionList(const json& value, const std::string& where) {
    std::vector<DirectionProbability> list;
    RequireArray(value, where);
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = Index(where, i);
        const json& entry = RequireObject(value[i], at);
        const json* direction = Find(entry, "direction");
        if (direction == nullptr) Fail(Field(at, "direction"), "missing");
        DirectionProbability p(static_cast<Direction>(ReadInt(*direction, Field(at, "direction"), 0, 8)));
        OptionalFloat(entry, "probability", at, p.probability, 0, 1e6);
        list.push_back(p);
    }
    return list;
}

LevelParameters ReadLevelParameters(const json& value, const std::string& where) {
    RequireObject(value, where);
    LevelParameters p;
    constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
    OptionalInt(value, "minAmountOfWords", where, p.minAmountOfWords, 0, kMaxInt);
    OptionalInt(value, "maxAmountOfWords", where, p.maxAmountOfWords, 0, kMaxInt);
    OptionalInt(value, "minWordLength", where, p.minWordLength, 1, 1000);
    OptionalInt(value, "maxWordLength", where, p.maxWordLength, 1, 1000);
    if (p.maxWordLength < p.minWordLength)
        Fail(Field(where, "maxWordLength"), "is below minWordLength " + std::to_string(p.minWordLength));
    if (const json* d = Find(value, "difficulty")) p.difficulty = ReadDifficulty(*d, Field(where, "difficulty"));
    if (const json* size = Find(value, "boardSize")) {
        const std::string at = Field(where, "boardSize");
        RequireObject(*size, at);
        OptionalInt(*size, "x", at, p.boardSize.x, 0, 1000);
        OptionalInt(*size, "y", at, p.boardSize.y, 0, 1000);
    }
    OptionalFloat(value, "pickEasyWords", where, p.pickEasyWords, 0, 1);
    OptionalFloat(value, "pickMediumWords", where, p.pickMediumWords, 0, 1);
    OptionalFloat(value, "pickHardWords", where, p.pickHardWords, 0, 1);
    if (const json* v = Find(value, "lengthProbabilities"))
        p.lengthProbabilities = ReadLengthList(*v, Field(where, "lengthProbabilities"));
    if (const json* v = Find(value, "startPosProbability"))
        p.startPosProbability = ReadLengthList(*v, Field(where, "startPosProbability"));
    if (const json* v = Find(value, "directionProbability"))
        p.directionProbability = ReadDirectionList(*v, Field(where, "directionProbability"));
    return p;
}

std::vector<LevelParameters> ReadLevelParametersList(const json& value, const std::string& where) {
    RequireArray(value, where);
    std::vector<LevelParameters> list;
    for (size_t i = 0; i < value.size(); ++i) list.push_back(ReadLevelParameters(value[i], Index(where, i)));
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
        if (std::none_of(list.begin(), list.end(), [d](const LevelParameters& p) { return p.difficulty == d; }))
            Fail(where, "no tuning for difficulty " + std::string(DifficultyName(d)));
    }
    return list;
}

json Parse(std::string_view text) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw DataError(std::string("malformed JSON: ") + e.what());
    }
}

std::vector<LevelParameters> LevelParametersFromValue(const json& root) {
    if (root.is_array()) return ReadLevelParametersList(root, "");
    if (root.is_object()) {
        if (const json* list = Find(root, "LevelParams")) return ReadLevelParametersList(*list, "LevelParams");
        Fail("LevelParams", "missing");
    }
    Fail("", "expected an array of LevelParameters or an object with LevelParams");
}

std::string ResolvePath(const std::string& baseDir, const std::string& reference) {
    if (baseDir.empty()) return reference;
    return (std::filesystem::path(baseDir) / reference).lexically_normal().string();
}

std::string ReadReference(const json& object, const char* key, const std::string& where, const std::string& baseDir,
                          bool read) {
    const std::string at = Field(where, key);
    const json* v = Find(object, key);
    if (v == nullptr) Fail(at, "missing");
    if (!v->is_string() || v->get<std::string>().empty()) Fail(at, "expected a file name");
    if (!read) return {};
    const std::string reference = v->get<std::string>();
    try {
        return ReadWordListFile(ResolvePath(baseDir, reference));
    } catch (const DataError& e) {
        Fail(at, e.what());
    }
}

}  // namespace

std::string ReadWordListFile(const std::string& path) {
    try {
        return TextFile::Read(path);
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
}

std::vector<LevelParameters> LevelParametersFromJson(std::string_view text) {
    return LevelParametersFromValue(Parse(text));
}

std::vector<LevelParameters> LoadLevelParametersFile(const std::string& path) {
    try {
        return LevelParametersFromJson(ReadWordListFile(path));
    } catch (const DataError& e) {
        std::string message = e.what();
        if (message.rfind(path, 0) != 0) message = path + ": " + message;
        throw DataError(message);
    }
}

std::string LevelParametersToJson(const std::vector<LevelParameters>& parameters, int indent) {
    json list = json::array();
    for (const auto& p : parameters) {
        json lengths = json::array(), starts = json::array(), directions = json::array();
        for (const auto& l : p.lengthProbabilities) lengths.push_back({{"length", l.length}, {"percent", l.percent}});
        for (const auto& l : p.startPosProbability) starts.push_back({{"length", l.length}, {"percent", l.percent}});
        for (const auto& d : p.directionProbability)
            directions.push_back({{"direction", static_cast<int32_t>(d.direction)}, {"probability", d.probability}});
        list.push_back({{"minAmountOfWords", p.minAmountOfWords},
                        {"maxAmountOfWords", p.maxAmountOfWords},
                        {"minWordLength", p.minWordLength},
                        {"maxWordLength", p.maxWordLength},
                        {"difficulty", static_cast<int32_t>(p.difficulty)},
                        {"boardSize", {{"x", p.boardSize.x}, {"y", p.boardSize.y}}},
                        {"pickEasyWords", p.pickEasyWords},
                        {"pickMediumWords", p.pickMediumWords},
                        {"pickHardWords", p.pickHardWords},
                        {"lengthProbabilities", lengths},
                        {"startPosProbability", starts},
                        {"directionProbability", directions}});
    }
    return list.dump(indent);
}

WordListFilter OnlyLanguages(std::vector<LanguageCode> languages) {
    return [languages = std::move(languages)](LanguageCode language, std::string_view) {
        return std::find(languages.begin(), languages.end(), language) != languages.end();
    };
}

GameDefinitions GameDefinitionsFromJson(std::string_view text, const std::string& baseDir,
                                        const WordListFilter& read) {
    const json root = Parse(text);
    RequireObject(root, "");
    GameDefinitions definitions;

    const json* dictionaries = Find(root, "dictionaries");
    if (dictionaries == nullptr) Fail("dictionaries", "missing");
    RequireArray(*dictionaries, "dictionaries");
    std::set<LanguageCode> seen;
    for (size_t i = 0; i < dictionaries->size(); ++i) {
        const std::string at = Index("dictionaries", i);
        const json& entry = RequireObject((*dictionaries)[i], at);
        const json* language = Find(entry, "language");
        if (language == nullptr) Fail(Field(at, "language"), "missing");
        DictionaryAsset asset;
        asset.language = ReadLanguage(*language, Field(at, "language"));
        if (!seen.insert(asset.language).second)
            Fail(Field(at, "language"), std::string(LanguageName(asset.language)) + " is listed twice");
        bool any = false;
        const auto wanted = [&](std::string_view field) {
            const bool yes = !read || read(asset.language, field);
            any = any || yes;
            return yes;
        };
        asset.nouns = ReadReference(entry, "nouns", at, baseDir, wanted("nouns"));
        if (const json* set2 = Find(entry, "nounsSet2"); set2 != nullptr && !set2->is_null()) {
            const bool readSet2 = wanted("nounsSet2");
            std::string text = ReadReference(entry, "nounsSet2", at, baseDir, readSet2);
            if (readSet2) asset.nounsSet2 = std::move(text);
        }
        asset.dictionaryAllWords =
            ReadReference(entry, "dictionaryAllWords", at, baseDir, wanted("dictionaryAllWords"));
        if (any) definitions.dictionaries.push_back(std::move(asset));
    }

    const json* inlineParams = Find(root, "LevelParams");
    const json* paramsFile = Find(root, "levelParamsFile");
    if (inlineParams != nullptr && paramsFile != nullptr)
        Fail("levelParamsFile", "give either LevelParams or levelParamsFile, not both");
    if (inlineParams != nullptr) {
        definitions.LevelParams = ReadLevelParametersList(*inlineParams, "LevelParams");
    } else if (paramsFile != nullptr) {
        if (!paramsFile->is_string() || paramsFile->get<std::string>().empty())
            Fail("levelParamsFile", "expected a file name");
        try {
            definitions.LevelParams = LoadLevelParametersFile(ResolvePath(baseDir, paramsFile->get<std::string>()));
        } catch (const DataError& e) {
            Fail("levelParamsFile", e.what());
        }
    } else {
        Fail("LevelParams", "missing (give LevelParams or levelParamsFile)");
    }
    return definitions;
}

GameDefinitions LoadGameDefinitions(const std::string& path, const WordListFilter& read) {
    const std::string text = ReadWordListFile(path);
    try {
        return GameDefinitionsFromJson(text, std::filesystem::path(path).parent_path().string(), read);
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
}

}  // namespace plimsy
