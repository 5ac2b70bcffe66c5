#include "EventGameDefinitionJson.h"

#include <filesystem>
#include <set>

#include "CatalogueDataJson.h"
#include "LevelGeneration/GameDefinitionsJson.h"

namespace plimsy {

using namespace catalogue_json;
namespace fs = std::filesystem;

EventGameDefinition LoadEventGameDefinition(const std::string& path) {
    const json root = ParseFile(path);
    const fs::path folder = fs::path(path).parent_path();
    EventGameDefinition definition;
    std::set<LanguageCode> languages;
    try {
        ExpectObject(root, "");
        const json* list = ReadArray(root, "eventLevels", "");
        if (!list || list->empty()) Fail("eventLevels", "missing");
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string at = At("eventLevels", i);
            const json& v = ExpectObject((*list)[i], at);
            EventAsset asset;
            const int32_t code = ReadInt(v, "language", at, 0);
            if (code < 0 || code >= kLanguageCount) Fail(Key(at, "language"), "expected a language 0-7");
            asset.language = static_cast<LanguageCode>(code);
            if (!languages.insert(asset.language).second)
                Fail(Key(at, "language"), std::string(LanguageName(asset.language)) + " is listed twice");
            auto read = [&](const char* key, std::optional<std::string>& out) {
                if (!Member(v, key)) return;
                const std::string file = (folder / ReadString(v, key, at)).string();
                try {
                    out = ReadWordListFile(file);
                } catch (const DataError& e) {
                    Fail(Key(at, key), e.what());
                }
            };
            read("firstLevel", asset.firstLevel);
            read("secondLevel", asset.secondLevel);
            read("thirdLevel", asset.thirdLevel);
            definition.eventLevels.push_back(std::move(asset));
        }
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
    GameDefinitions base = LoadGameDefinitions(path, [&](LanguageCode code, std::string_view field) {
        return languages.count(code) > 0 && field == "dictionaryAllWords";
    });
    definition.dictionaries = std::move(base.dictionaries);
    definition.LevelParams = std::move(base.LevelParams);
    return definition;
}

}  // namespace plimsy
