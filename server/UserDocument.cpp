#include "server/UserDocument.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <unordered_set>

#include "server/JsonLimits.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;

constexpr const char* kReferredFriends = "ReferredFriends";

bool IsInt32(const json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= std::numeric_limits<int32_t>::max();
    if (!value.is_number_integer()) return false;
    const int64_t v = value.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

bool AbsentOrNull(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null();
}

// Checks the fields this backend reads; any other field is the game's business.
std::string CheckShape(const json& doc, const DocumentLimits& limits) {
    if (!doc.is_object()) return "a document must be a JSON object";
    const auto version = doc.find("Version");
    if (version == doc.end() || !IsInt32(*version) || version->get<int64_t>() < 0)
        return "Version must be a non-negative integer";

    if (!AbsentOrNull(doc, kReferredFriends)) {
        const json& friends = doc.at(kReferredFriends);
        if (!friends.is_array()) return "ReferredFriends must be an array of strings";
        if (friends.size() > limits.maxReferredFriends)
            return "ReferredFriends holds more than " + std::to_string(limits.maxReferredFriends) + " entries";
        for (const json& id : friends)
            if (!id.is_string() || id.get_ref<const std::string&>().size() > limits.maxIdBytes)
                return "ReferredFriends must hold user ids (strings of at most " +
                       std::to_string(limits.maxIdBytes) + " bytes)";
    }

    if (AbsentOrNull(doc, "CoreGameState")) return {};
    const json& core = doc.at("CoreGameState");
    if (!core.is_object()) return "CoreGameState must be an object";
    if (!AbsentOrNull(core, "PackId") && !IsInt32(core.at("PackId"))) return "CoreGameState.PackId must be an integer";
    if (AbsentOrNull(core, "CompletedLevels")) return {};
    const json& completed = core.at("CompletedLevels");
    if (!completed.is_object()) return "CoreGameState.CompletedLevels must be an object";
    for (const auto& [pack, entry] : completed.items()) {
        if (entry.is_null()) continue;
        if (!entry.is_object()) return "CoreGameState.CompletedLevels." + pack + " must be an object";
        if (AbsentOrNull(entry, "levels")) continue;
        const json& levels = entry.at("levels");
        if (!levels.is_array()) return "CoreGameState.CompletedLevels." + pack + ".levels must be an array";
        for (const json& level : levels)
            if (!IsInt32(level)) return "CoreGameState.CompletedLevels." + pack + ".levels must hold integers";
    }
    return {};
}

// Pack keys are decimal ids without sign or leading zeros; anything else names no pack.
std::optional<int> PackKey(const std::string& key) {
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    int value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string Dump(const json& doc) { return doc.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

UserDocument::UserDocument(std::unique_ptr<json> value) : json_(std::move(value)) {}
UserDocument::UserDocument(UserDocument&&) noexcept = default;
UserDocument& UserDocument::operator=(UserDocument&&) noexcept = default;
UserDocument::~UserDocument() = default;

std::optional<UserDocument> UserDocument::Parse(std::string_view body, const DocumentLimits& limits, Problem& problem,
                                                std::string& message) {
    problem = Problem::None;
    message.clear();
    if (body.size() > limits.maxBytes) {
        problem = Problem::TooLarge;
        message = "the document is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    auto doc = std::make_unique<json>();
    if (JsonLimits::NestingDepth(body, limits.maxDepth) > limits.maxDepth) {
        problem = Problem::Invalid;
        message = "the document nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    if (!JsonLimits::Parse(body, limits.maxDepth, *doc)) {
        problem = Problem::Invalid;
        message = "the document is not valid JSON";
        return std::nullopt;
    }
    message = CheckShape(*doc, limits);
    if (!message.empty()) {
        problem = Problem::Invalid;
        return std::nullopt;
    }
    return UserDocument(std::move(doc));
}

std::vector<std::string> UserDocument::StoredReferrals(const std::optional<std::string>& stored, size_t maxDepth) {
    std::vector<std::string> out;
    if (!stored || JsonLimits::NestingDepth(*stored, maxDepth) > maxDepth) return out;
    // Only the one field is kept while parsing; the rest of the record is skipped.
    const json::parser_callback_t onlyReferrals = [](int depth, json::parse_event_t event, json& parsed) {
        return !(depth == 1 && event == json::parse_event_t::key && parsed != kReferredFriends);
    };
    const json doc = json::parse(*stored, onlyReferrals, false);
    if (!doc.is_object()) return out;
    const auto it = doc.find(kReferredFriends);
    if (it == doc.end() || !it->is_array()) return out;
    for (const json& id : *it)
        if (id.is_string()) out.push_back(id.get<std::string>());
    return out;
}

UserDocument::Append UserDocument::AppendReferral(const std::optional<std::string>& stored, const std::string& id,
                                                  const DocumentLimits& limits, std::string& newBody) {
    json doc = json::object();
    if (stored) {
        if (!JsonLimits::Parse(*stored, limits.maxDepth, doc) || !doc.is_object()) doc = json::object();
    }
    json& friends = doc[kReferredFriends];
    if (!friends.is_array()) friends = json::array();
    for (const json& existing : friends)
        if (existing.is_string() && existing.get_ref<const std::string&>() == id) return Append::AlreadyThere;
    if (friends.size() >= limits.maxReferredFriends) return Append::Full;
    friends.push_back(id);
    newBody = Dump(doc);
    return Append::Added;
}

std::vector<std::string> UserDocument::MissingReferrals(const std::vector<std::string>& stored) const {
    const json& doc = *json_;
    std::unordered_set<std::string> present;
    const auto it = doc.find(kReferredFriends);
    if (it != doc.end() && it->is_array())
        for (const json& id : *it) present.insert(id.get<std::string>());
    std::vector<std::string> missing;
    for (const std::string& id : stored)
        if (present.insert(id).second) missing.push_back(id);
    return missing;
}

size_t UserDocument::ReferralCount() const {
    const auto it = json_->find(kReferredFriends);
    return it != json_->end() && it->is_array() ? it->size() : 0;
}

std::vector<int> UserDocument::FinishedPacks(const std::map<int, int>& packTable) const {
    std::vector<int> finished;
    const json& doc = *json_;
    const auto core = doc.find("CoreGameState");
    if (core == doc.end() || !core->is_object()) return finished;
    const auto packIdIt = core->find("PackId");
    const int64_t currentPack = packIdIt != core->end() && packIdIt->is_number_integer() ? packIdIt->get<int64_t>() : 0;
    const auto completed = core->find("CompletedLevels");
    if (completed == core->end() || !completed->is_object()) return finished;
    for (const auto& [key, entry] : completed->items()) {
        const auto pack = PackKey(key);
        if (!pack || *pack >= currentPack) continue;
        const auto known = packTable.find(*pack);
        if (known == packTable.end() || known->second <= 0) continue;
        if (!entry.is_object()) continue;
        const auto levels = entry.find("levels");
        if (levels == entry.end() || !levels->is_array()) continue;
        if (levels->size() >= static_cast<size_t>(known->second)) finished.push_back(*pack);
    }
    return finished;
}

std::string UserDocument::Serialize() const { return Dump(*json_); }

std::string UserDocument::SerializeWithReferrals(const std::vector<std::string>& extra) const {
    json doc = *json_;
    json& friends = doc[kReferredFriends];
    if (!friends.is_array()) friends = json::array();
    for (const std::string& id : extra) friends.push_back(id);
    return Dump(doc);
}

}  // namespace plimsy::cloud
