// Field readers shared by the loaders of the game-mode, daily and event files: each read names
// where it is ("eventTiers[3].visual.color: expected a colour") so a refused file says what to
// fix. Missing or null fields keep their defaults; unknown fields are ignored. Include only from
// .cpp files: the JSON header is heavy.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "LocalizedTextRef.h"
#include "PackVisuals.h"
#include "RewardTier.h"
#include "LevelGeneration/Types.h"
#include "platform/JsonReader.h"

namespace plimsy::catalogue_json {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& problem);
std::string Key(const std::string& where, const char* key);
std::string At(const std::string& where, size_t index);

// Parses a whole file's text (malformed JSON and documents nested too deeply are refused).
json Parse(std::string_view text);
// Reads and parses a file; DataError "PATH: problem" otherwise.
json ParseFile(const std::string& path);

const json* Member(const json& object, const char* key);
const json& ExpectObject(const json& v, const std::string& where);
const json* ReadArray(const json& object, const char* key, const std::string& where);
std::string ReadString(const json& object, const char* key, const std::string& where, std::string def = {});
int32_t ReadInt(const json& object, const char* key, const std::string& where, int32_t def = 0);
bool ReadBool(const json& object, const char* key, const std::string& where, bool def = false);
Color ReadColor(const json& object, const char* key, const std::string& where, Color def);
GridPosition ReadGrid(const json& object, const char* key, const std::string& where, GridPosition def = {});
PackVisuals ReadVisuals(const json& object, const char* key, const std::string& where);
LocalizedTextRef ReadTextRef(const json& object, const char* key, const std::string& where);
// A list of reward tiers; tiers must ascend and name an item.
std::vector<RewardTier> ReadRewardTiers(const json& object, const char* key, const std::string& where);
// Text of a required field; refuses a missing or empty one.
std::string RequireString(const json& object, const char* key, const std::string& where);

// A file named by another file: relative to the naming file's folder, plain (no absolute
// path), and inside `root` once resolved, so a data file can never point play elsewhere.
std::string ResolveReference(const std::string& ref, const std::string& fromFolder, const std::string& root,
                             const std::string& where);

}  // namespace plimsy::catalogue_json
