#include "GameDefinitionsJson.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "TextFile.h"
#include "platform/JsonReader.h"

namespace plimsy {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw DataError(where + ": " + problem);
}

int32_t ReadInt(const JsonReader& value, int64_t lo, int64_t hi) {
    if (!value.Value().is_number_integer()) value.Expected("an integer");
    const int64_t n = value.AsInt64();
    if (n < lo || n > hi)
        value.Fail(std::to_string(n) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int32_t>(n);
}

float ReadFloat(const JsonReader& value, double lo, double hi) {
    const double d = value.AsNumber();
    if (!std::isfinite(d) || d < lo || d > hi) value.Fail("out of range " + json(lo).dump() + ".." + json(hi).dump());
    return static_cast<float>(d);
}

void OptionalInt(const JsonReader& object, const char* key, int32_t& out, int64_t lo, int64_t hi) {
    if (auto v = object.Find(key)) out = ReadInt(*v, lo, hi);
}

void OptionalFloat(const JsonReader& object, const char* key, float& out, double lo, double hi) {
    if (auto v = object.Find(key)) out = ReadFloat(*v, lo, hi);
}

// Enumerations are numbers in stored data; names are accepted too because people write these files.
Difficulty ReadDifficulty(const JsonReader& value) {
    if (value.Value().is_string()) {
        if (auto d = ParseDifficulty(value.AsString())) return *d;
        value.Fail("unknown difficulty " + DescribeJsonValue(value.Value()) + " (expected Easy, Medium, Hard or 0-2)");
    }
    return static_cast<Difficulty>(ReadInt(value, 0, 2));
}

LanguageCode ReadLanguage(const JsonReader& value) {
    if (value.Value().is_string()) {
        if (auto code = ParseLanguage(value.AsString())) return *code;
        value.Fail("unknown language " + DescribeJsonValue(value.Value()));
    }
    return static_cast<LanguageCode>(ReadInt(value, 0, kLanguageCount - 1));
}

std::vector<LengthProbability> ReadLengthList(const JsonReader& value) {
    std::vector<LengthProbability> list;
    value.Elements([&](const JsonReader& entry) {
        entry.ExpectObject();
        LengthProbability p;
        const JsonReader length = entry.Get("length");
        const JsonReader percent = entry.Get("percent");
        p.length = ReadInt(length, 1, 1000);
        p.percent = ReadFloat(percent, 0, 1);
        list.push_back(p);
    });
    return list;
}

std::vector<DirectionProbability> ReadDirectionList(const JsonReader& value) {
    std::vector<DirectionProbability> list;
    value.Elements([&](const JsonReader& entry) {
        entry.ExpectObject();
        DirectionProbability p(static_cast<Direction>(ReadInt(entry.Get("direction"), 0, 8)));
        OptionalFloat(entry, "probability", p.probability, 0, 1e6);
        list.push_back(p);
    });
    return list;
}

LevelParameters ReadLevelParameters(const JsonReader& value) {
    value.ExpectObject();
    LevelParameters p;
    constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
    OptionalInt(value, "minAmountOfWords", p.minAmountOfWords, 0, kMaxInt);
    OptionalInt(value, "maxAmountOfWords", p.maxAmountOfWords, 0, kMaxInt);
    OptionalInt(value, "minWordLength", p.minWordLength, 1, 1000);
    OptionalInt(value, "maxWordLength", p.maxWordLength, 1, 1000);
    if (p.maxWordLength < p.minWordLength)
        value.Get("maxWordLength").Fail("is below minWordLength " + std::to_string(p.minWordLength));
    if (auto d = value.Find("difficulty")) p.difficulty = ReadDifficulty(*d);
    if (auto size = value.Find("boardSize")) {
        size->ExpectObject();
        OptionalInt(*size, "x", p.boardSize.x, 0, 1000);
        OptionalInt(*size, "y", p.boardSize.y, 0, 1000);
    }
    OptionalFloat(value, "pickEasyWords", p.pickEasyWords, 0, 1);
    OptionalFloat(value, "pickMediumWords", p.pickMediumWords, 0, 1);
    OptionalFloat(value, "pickHardWords", p.pickHardWords, 0, 1);
    if (auto v = value.Find("lengthProbabilities")) p.lengthProbabilities = ReadLengthList(*v);
    if (auto v = value.Find("startPosProbability")) p.startPosProbability = ReadLengthList(*v);
    if (auto v = value.Find("directionProbability")) p.directionProbability = ReadDirectionList(*v);
    return p;
}

std::vector<LevelParameters> ReadLevelParametersList(const JsonReader& value) {
    std::vector<LevelParameters> list;
    value.Elements([&](const JsonReader& entry) {
        list.push_back(ReadLevelParameters(entry));
        // "alsoFor" lists more board sizes the same tuning serves: copies follow it in the
        // list, so the first tuning of a difficulty stays the first.
        if (auto more = entry.Find("alsoFor")) {
            const LevelParameters base = list.back();
            more->Elements([&](const JsonReader& size) {
                size.ExpectObject();
                LevelParameters copy = base;
                copy.boardSize = {ReadInt(size.Get("x"), 1, 1000), ReadInt(size.Get("y"), 1, 1000)};
                list.push_back(copy);
            });
        }
    });
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
        if (std::none_of(list.begin(), list.end(), [d](const LevelParameters& p) { return p.difficulty == d; }))
            value.Fail("no tuning for difficulty " + std::string(DifficultyName(d)));
    }
    return list;
}

std::vector<LevelParameters> LevelParametersFromValue(const json& root) {
    const JsonReader reader(root);
    if (root.is_array()) return ReadLevelParametersList(reader);
    if (root.is_object()) return ReadLevelParametersList(reader.Get("LevelParams"));
    reader.Fail("expected an array of LevelParameters or an object with LevelParams");
}

std::string ResolvePath(const std::string& baseDir, const std::string& reference) {
    if (baseDir.empty()) return reference;
    return (std::filesystem::path(baseDir) / reference).lexically_normal().string();
}

std::string ReadReference(const JsonReader& object, const char* key, const std::string& baseDir, bool read) {
    const JsonReader v = object.Get(key);
    if (!v.Value().is_string() || v.Value().get_ref<const std::string&>().empty()) v.Expected("a file name");
    if (!read) return {};
    try {
        return ReadWordListFile(ResolvePath(baseDir, v.AsString()));
    } catch (const DataError& e) {
        v.Fail(e.what());
    }
}

// reviewed and families are optional twice over: the key may be left out, and the file it
// names may be missing (a language whose word data has no such list has no such rule). A file
// that is there must read.
void ReadRules(const JsonReader& object, const std::string& baseDir, bool read, WordRules& rules) {
    const std::pair<const char*, void (WordRules::*)(std::string_view, const std::string&)> kinds[] = {
        {"reviewed", &WordRules::AddReviewed}, {"families", &WordRules::AddFamilies}};
    for (const auto& [key, add] : kinds) {
        const auto v = object.Find(key);
        if (!v) continue;
        if (!v->Value().is_string() || v->Value().get_ref<const std::string&>().empty()) v->Expected("a file name");
        if (!read) continue;
        const std::string path = ResolvePath(baseDir, v->AsString());
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        try {
            (rules.*add)(ReadWordListFile(path), path);
        } catch (const DataError& e) {
            v->Fail(e.what());
        }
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
    return LevelParametersFromValue(ParseJson(text));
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

GameDefinitions GameDefinitionsFromJson(std::string_view text, const std::string& baseDir, const WordListFilter& read) {
    const json doc = ParseJson(text);
    const JsonReader root(doc);
    root.ExpectObject();
    GameDefinitions definitions;

    std::set<LanguageCode> seen;
    root.Get("dictionaries").Elements([&](const JsonReader& entry) {
        entry.ExpectObject();
        const JsonReader language = entry.Get("language");
        DictionaryAsset asset;
        asset.language = ReadLanguage(language);
        if (!seen.insert(asset.language).second)
            language.Fail(std::string(LanguageName(asset.language)) + " is listed twice");
        bool any = false;
        const auto wanted = [&](std::string_view field) {
            const bool yes = !read || read(asset.language, field);
            any = any || yes;
            return yes;
        };
        asset.nouns = ReadReference(entry, "nouns", baseDir, wanted("nouns"));
        if (entry.Has("nounsSet2")) {
            const bool readSet2 = wanted("nounsSet2");
            std::string set2 = ReadReference(entry, "nounsSet2", baseDir, readSet2);
            if (readSet2) asset.nounsSet2 = std::move(set2);
        }
        asset.dictionaryAllWords = ReadReference(entry, "dictionaryAllWords", baseDir, wanted("dictionaryAllWords"));
        ReadRules(entry, baseDir, !read || read(asset.language, "rules"), asset.rules);
        if (any) definitions.dictionaries.push_back(std::move(asset));
    });

    const bool inlineParams = doc.contains("LevelParams"), paramsFile = doc.contains("levelParamsFile");
    if (inlineParams && paramsFile) Fail("levelParamsFile", "give either LevelParams or levelParamsFile, not both");
    if (inlineParams) {
        definitions.LevelParams = ReadLevelParametersList(JsonReader(doc["LevelParams"], "LevelParams"));
    } else if (paramsFile) {
        const JsonReader file(doc["levelParamsFile"], "levelParamsFile");
        if (!file.Value().is_string() || file.Value().get_ref<const std::string&>().empty())
            file.Expected("a file name");
        try {
            definitions.LevelParams = LoadLevelParametersFile(ResolvePath(baseDir, file.AsString()));
        } catch (const DataError& e) {
            file.Fail(e.what());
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
