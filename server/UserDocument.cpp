#include "server/UserDocument.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <unordered_set>

#include "server/JsonLimits.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;

constexpr const char* kReferredFriends = "ReferredFriends";
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// Walks a record once, as a stream of JSON events, keeping only the fields the backend reads.
class RecordChecker final : public json::json_sax_t {
public:
    explicit RecordChecker(const DocumentLimits& limits) : limits_(limits) {}

    std::string error;
    bool sawVersion = false;
    std::vector<std::string> referrals;
    int64_t packId = 0;
    std::vector<std::pair<std::string, size_t>> completed;

    bool null() override { return Scalar(Kind::Null, 0); }
    bool boolean(bool) override { return Scalar(Kind::Other, 0); }
    bool number_integer(number_integer_t value) override { return Scalar(Kind::Integer, value); }
    bool number_unsigned(number_unsigned_t value) override {
        return value > static_cast<uint64_t>(kInt32Max) ? Scalar(Kind::Other, 0)
                                                        : Scalar(Kind::Integer, static_cast<int64_t>(value));
    }
    bool number_float(number_float_t, const string_t&) override { return Scalar(Kind::Other, 0); }
    bool string(string_t& value) override {
        text_ = &value;
        return Scalar(Kind::String, 0);
    }
    bool binary(binary_t&) override { return Scalar(Kind::Other, 0); }

    bool start_object(std::size_t) override {
        const Role role = NextRole();
        switch (role) {
            case Role::Root:
            case Role::Core:
            case Role::Completed:
            case Role::PackEntry:
            case Role::Other: break;
            default: return Fail(role);
        }
        stack_.push_back({true, role, {}, {}, 0});
        return true;
    }
    bool key(string_t& name) override {
        Frame& frame = stack_.back();
        if (frame.role != Role::Other && !frame.keys.insert(name).second)
            return Fail("the key " + name + " appears twice");
        switch (frame.role) {
            case Role::Root:
                pending_ = name == "Version"          ? Role::Version
                           : name == kReferredFriends ? Role::Referrals
                           : name == "CoreGameState"  ? Role::Core
                                                      : Role::Other;
                break;
            case Role::Core:
                pending_ = name == "PackId" ? Role::PackId : name == "CompletedLevels" ? Role::Completed : Role::Other;
                break;
            case Role::Completed:
                pending_ = Role::PackEntry;
                packKey_ = name;
                break;
            case Role::PackEntry: pending_ = name == "levels" ? Role::Levels : Role::Other; break;
            default: pending_ = Role::Other;
        }
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        const Role role = NextRole();
        if (role != Role::Referrals && role != Role::Levels && role != Role::Other) return Fail(role);
        Frame frame{false, role, {}, {}, 0};
        if (role == Role::Levels) frame.packKey = packKey_;
        stack_.push_back(std::move(frame));
        return true;
    }
    bool end_array() override {
        const Frame& frame = stack_.back();
        if (frame.role == Role::Levels) completed.emplace_back(frame.packKey, frame.count);
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (error.empty()) error = "the document is not valid JSON";
        return false;
    }

private:
    enum class Role {
        Root,
        Version,
        Referrals,
        ReferralItem,
        Core,
        PackId,
        Completed,
        PackEntry,
        Levels,
        LevelItem,
        Other
    };
    enum class Kind { Null, Integer, String, Other };
    struct Frame {
        bool isObject;
        Role role;
        std::unordered_set<std::string> keys;
        std::string packKey;
        size_t count;
    };

    Role NextRole() {
        if (stack_.empty()) return Role::Root;
        Frame& frame = stack_.back();
        if (frame.isObject) return pending_;
        ++frame.count;
        if (frame.role == Role::Referrals) return Role::ReferralItem;
        if (frame.role == Role::Levels) return Role::LevelItem;
        return Role::Other;
    }

    bool Scalar(Kind kind, int64_t value) {
        const Role role = NextRole();
        switch (role) {
            case Role::Other: return true;
            case Role::Version:
                if (kind != Kind::Integer || value < 0 || value > kInt32Max) return Fail(role);
                sawVersion = true;
                return true;
            case Role::ReferralItem:
                if (kind != Kind::String || text_->size() > limits_.maxIdBytes) return Fail(role);
                if (referrals.size() >= limits_.maxReferredFriends)
                    return Fail("ReferredFriends holds more than " + std::to_string(limits_.maxReferredFriends) +
                                " entries");
                referrals.push_back(*text_);
                return true;
            case Role::PackId:
                if (kind == Kind::Null) return true;
                if (kind != Kind::Integer || value < kInt32Min || value > kInt32Max) return Fail(role);
                packId = value;
                return true;
            case Role::LevelItem:
                if (kind != Kind::Integer || value < kInt32Min || value > kInt32Max) return Fail(role);
                return true;
            case Role::Referrals:
            case Role::Core:
            case Role::Completed:
            case Role::PackEntry:
            case Role::Levels: return kind == Kind::Null || Fail(role);
            case Role::Root: return Fail(role);
        }
        return true;
    }

    bool Fail(Role role) {
        switch (role) {
            case Role::Root: return Fail("a document must be a JSON object");
            case Role::Version: return Fail("Version must be a non-negative integer");
            case Role::Referrals: return Fail("ReferredFriends must be an array of strings");
            case Role::ReferralItem:
                return Fail("ReferredFriends must hold user ids (strings of at most " +
                            std::to_string(limits_.maxIdBytes) + " bytes)");
            case Role::Core: return Fail("CoreGameState must be an object");
            case Role::PackId: return Fail("CoreGameState.PackId must be an integer");
            case Role::Completed: return Fail("CoreGameState.CompletedLevels must be an object");
            case Role::PackEntry: return Fail("CoreGameState.CompletedLevels." + packKey_ + " must be an object");
            case Role::Levels: return Fail("CoreGameState.CompletedLevels." + packKey_ + ".levels must be an array");
            case Role::LevelItem:
                return Fail("CoreGameState.CompletedLevels." + stack_.back().packKey + ".levels must hold integers");
            case Role::Other: break;
        }
        return Fail("the document is not valid");
    }
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    const DocumentLimits& limits_;
    std::vector<Frame> stack_;
    Role pending_ = Role::Other;
    std::string packKey_;
    const std::string* text_ = nullptr;
};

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

std::vector<std::string> Strings(const json& array) {
    std::vector<std::string> out;
    if (!array.is_array()) return out;
    for (const json& id : array)
        if (id.is_string()) out.push_back(id.get<std::string>());
    return out;
}

}  // namespace

std::optional<UserDocument> UserDocument::Parse(std::string_view body, const DocumentLimits& limits, Problem& problem,
                                                std::string& message) {
    problem = Problem::None;
    message.clear();
    if (body.size() > limits.maxBytes) {
        problem = Problem::TooLarge;
        message = "the document is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    if (JsonLimits::NestingDepth(body, limits.maxDepth) > limits.maxDepth) {
        problem = Problem::Invalid;
        message = "the document nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    RecordChecker checker(limits);
    const bool ok = json::sax_parse(body.begin(), body.end(), &checker);
    if (!ok || !checker.sawVersion) {
        problem = Problem::Invalid;
        message = !checker.error.empty() ? checker.error : "Version must be a non-negative integer";
        return std::nullopt;
    }
    UserDocument document;
    document.text_ = std::string(body);
    document.referrals_ = std::move(checker.referrals);
    document.packId_ = checker.packId;
    document.completed_ = std::move(checker.completed);
    return document;
}

std::vector<std::string> UserDocument::StoredReferrals(const std::optional<std::string>& stored, size_t maxDepth) {
    if (!stored) return {};
    std::string_view value;
    json parsed;
    switch (JsonLimits::TopLevelMember(*stored, kReferredFriends, value)) {
        case JsonLimits::Member::Absent: return {};
        case JsonLimits::Member::Found:
            if (JsonLimits::Parse(value, 2, parsed)) return Strings(parsed);
            return {};
        case JsonLimits::Member::Unsure:
            if (JsonLimits::Parse(*stored, maxDepth, parsed) && parsed.is_object())
                return Strings(parsed.value(kReferredFriends, json()));
            return {};
    }
    return {};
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
    std::unordered_set<std::string> present(referrals_.begin(), referrals_.end());
    std::vector<std::string> missing;
    for (const std::string& id : stored)
        if (present.insert(id).second) missing.push_back(id);
    return missing;
}

std::string UserDocument::TextWithReferrals(const std::vector<std::string>& extra, size_t maxDepth) const {
    json doc;
    JsonLimits::Parse(text_, maxDepth, doc);  // checked when it arrived
    json& friends = doc[kReferredFriends];
    if (!friends.is_array()) friends = json::array();
    for (const std::string& id : extra) friends.push_back(id);
    return Dump(doc);
}

std::vector<int> UserDocument::FinishedPacks(const std::map<int, int>& packTable) const {
    std::vector<int> finished;
    for (const auto& [key, levels] : completed_) {
        const auto pack = PackKey(key);
        if (!pack || *pack >= packId_) continue;
        const auto known = packTable.find(*pack);
        if (known == packTable.end() || known->second <= 0) continue;
        if (levels >= static_cast<size_t>(known->second)) finished.push_back(*pack);
    }
    return finished;
}

}  // namespace plimsy::cloud
