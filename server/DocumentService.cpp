#include "server/DocumentService.h"

#include <nlohmann/json.hpp>

#include <random>
#include <set>
#include <vector>

#include "server/JsonLimits.h"
#include "server/UserDocument.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;

constexpr auto kPackTableLifetime = std::chrono::seconds(5);

CloudResponse Denied(std::string_view message) { return CloudResponse::Error(403, "permission-denied", message); }
CloudResponse BadRequest(std::string_view message) { return CloudResponse::Error(400, "invalid-argument", message); }
CloudResponse NotFound(std::string_view message) { return CloudResponse::Error(404, "not-found", message); }
CloudResponse AccountGone() { return CloudResponse::Error(401, "unauthenticated", "the account no longer exists"); }
CloudResponse MethodNotAllowed(std::string_view allowed) {
    return CloudResponse::Error(405, "method-not-allowed", "use " + std::string(allowed))
        .With("Allow", std::string(allowed));
}

std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        parts.emplace_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

int RandomShard(int shards) {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, std::max(1, shards) - 1)(generator);
}

}  // namespace

DocumentService::DocumentService(CloudStore& store, const BackendOptions& options) : store_(store), options_(options) {}

std::string DocumentService::CounterId(int packId, int levelCount) {
    return "level_" + std::to_string(packId) + "_" + std::to_string(levelCount - 1);
}

bool DocumentService::ValidId(std::string_view id, size_t maxBytes) {
    // Letters, digits, '_' and '-' only: no '/', '.', "..", control or percent bytes can
    // reach a key, a log line or a file name through an id.
    if (id.empty() || id.size() > maxBytes) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

CloudResponse DocumentService::Handle(const std::string& uid, std::string_view method, std::string_view path,
                                      std::string_view body) {
    const std::vector<std::string> parts = Split(path);
    const size_t maxId = options_.limits.maxIdBytes;
    for (const std::string& part : parts)
        if (!ValidId(part, maxId))
            return BadRequest(
                "a path segment is empty, too long or holds characters other than letters, digits, '_' and '-'");
    if (parts.size() < 2) return NotFound("a document path is COLLECTION/ID");
    const std::string& collection = parts[0];
    const std::string& id = parts[1];
    if (collection != kUsers && collection != kCounters) return Denied("no access to this collection");

    if (parts.size() == 2) {
        if (method == "GET" || method == "HEAD") return Read(uid, collection, id);
        if (method == "PUT") {
            if (collection != kUsers) return Denied("counters are written by the server only");
            return Replace(uid, id, body);
        }
        if (method == "POST" || method == "DELETE" || method == "PATCH")
            return Denied("documents are replaced whole by their owner, never patched or deleted");
        return MethodNotAllowed(collection == kUsers ? "GET, PUT" : "GET");
    }
    if (parts.size() == 3 && parts[2] == "arrayUnion") {
        if (method != "POST") return MethodNotAllowed("POST");
        if (collection != kUsers) return Denied("counters are written by the server only");
        return ArrayUnion(uid, id, body);
    }
    if (parts.size() == 4 && parts[2] == "fields") {
        if (method != "GET" && method != "HEAD") return MethodNotAllowed("GET");
        return ReadField(uid, collection, id, parts[3]);
    }
    if (collection == kCounters && parts.size() == 4 && parts[2] == kShards)
        return Denied("counter shards are the server's own");
    return NotFound("no such document path");
}

CloudResponse DocumentService::Read(const std::string& uid, const std::string& collection, const std::string& id) {
    if (collection == kUsers && id != uid) return Denied("a player reads only their own document");
    bool accountExists = false;
    std::optional<std::string> document;
    std::optional<int64_t> count;
    store_.Read([&](StoreTransaction& txn) {
        accountExists = txn.GetAccount(uid).has_value();
        if (!accountExists) return;
        if (collection == kUsers) document = txn.GetDocument(kUsers, id);
        else count = txn.SumCounter(id);
    });
    if (!accountExists) return AccountGone();
    if (collection == kCounters) {
        if (!count) return NotFound("no such document");
        return CloudResponse::Json(200, json({{"count", *count}}).dump());
    }
    if (!document) return NotFound("no such document");
    return CloudResponse::Json(200, *document);
}

CloudResponse DocumentService::Replace(const std::string& uid, const std::string& id, std::string_view body) {
    if (id != uid) return Denied("a player replaces only their own document");
    UserDocument::Problem problem = UserDocument::Problem::None;
    std::string message;
    auto document = UserDocument::Parse(body, options_.limits, problem, message);
    if (!document) {
        if (problem == UserDocument::Problem::TooLarge) return CloudResponse::Error(413, "payload-too-large", message);
        return BadRequest(message);
    }

    // Everything that needs no stored state is done before the write, outside the writer.
    const auto packs = PackTable();
    std::vector<std::string> finishedCounters;
    for (int pack : document->FinishedPacks(*packs)) finishedCounters.push_back(CounterId(pack, packs->at(pack)));

    enum class Outcome { Stored, Gone, TooManyReferrals } outcome = Outcome::Stored;
    store_.Write([&](StoreTransaction& txn) {
        outcome = Outcome::Stored;
        if (!txn.GetAccount(uid)) {
            outcome = Outcome::Gone;
            return;
        }
        txn.LockDocument(kUsers, uid);
        const auto stored = txn.GetDocument(kUsers, uid);
        const auto missing = document->MissingReferrals(
            UserDocument::StoredReferrals(stored, options_.limits.maxDepth));
        if (document->ReferralCount() + missing.size() > options_.limits.maxReferredFriends) {
            outcome = Outcome::TooManyReferrals;
            return;
        }
        txn.PutDocument(kUsers, uid,
                        missing.empty() ? document->Text()
                                        : document->TextWithReferrals(missing, options_.limits.maxDepth));
        if (finishedCounters.empty()) return;
        const std::vector<std::string> counted = txn.CountersOf(uid);
        const std::set<std::string> already(counted.begin(), counted.end());
        for (const std::string& counter : finishedCounters)
            if (!already.count(counter) && txn.MarkCounted(counter, uid))
                txn.AddToCounterShard(counter, RandomShard(options_.counterShards), 1);
    });
    if (outcome == Outcome::Gone) return AccountGone();
    if (outcome == Outcome::TooManyReferrals)
        return BadRequest("ReferredFriends together with the stored referrals would pass the limit");
    return CloudResponse::Json(200, "{}");
}

CloudResponse DocumentService::ArrayUnion(const std::string& uid, const std::string& id, std::string_view body) {
    // The one write allowed into another player's document: {"field": "ReferredFriends",
    // "values": [own id]} and nothing more, so it can neither touch other fields nor add
    // anyone else.
    json request;
    if (body.size() > 4096 || !JsonLimits::Parse(body, 4, request) || !request.is_object())
        return BadRequest("the body must be {\"field\": ..., \"values\": [...]}");
    const auto field = request.find("field");
    const auto values = request.find("values");
    if (field == request.end() || values == request.end() || request.size() != 2)
        return Denied("an array union names one field and its values, nothing else");
    if (*field != "ReferredFriends") return Denied("only ReferredFriends may be appended to");
    if (!values->is_array() || values->size() != 1 || (*values)[0] != uid)
        return Denied("a player may append only their own id");

    enum class Outcome { Done, Gone, NoSuchUser, Full } outcome = Outcome::Done;
    store_.Write([&](StoreTransaction& txn) {
        outcome = Outcome::Done;
        if (!txn.GetAccount(uid)) {
            outcome = Outcome::Gone;
            return;
        }
        // Documents are made only for real accounts, never for any id a client names.
        if (!txn.GetAccount(id)) {
            outcome = Outcome::NoSuchUser;
            return;
        }
        txn.LockDocument(kUsers, id);
        std::string newBody;
        switch (UserDocument::AppendReferral(txn.GetDocument(kUsers, id), uid, options_.limits, newBody)) {
            case UserDocument::Append::Added: txn.PutDocument(kUsers, id, newBody); break;
            case UserDocument::Append::AlreadyThere: break;
            case UserDocument::Append::Full: outcome = Outcome::Full; break;
        }
    });
    switch (outcome) {
        case Outcome::Gone: return AccountGone();
        case Outcome::NoSuchUser: return NotFound("no such user");
        case Outcome::Full: return CloudResponse::Error(409, "referral-limit", "this player's ReferredFriends is full");
        case Outcome::Done: break;
    }
    return CloudResponse::Json(200, "{}");
}

CloudResponse DocumentService::ReadField(const std::string& uid, const std::string& collection, const std::string& id,
                                         const std::string& field) {
    if (collection == kUsers && id != uid) return Denied("a player reads only their own document");
    bool accountExists = false;
    std::optional<std::string> document;
    std::optional<int64_t> count;
    store_.Read([&](StoreTransaction& txn) {
        accountExists = txn.GetAccount(uid).has_value();
        if (!accountExists) return;
        if (collection == kUsers) document = txn.GetDocument(kUsers, id);
        else count = txn.SumCounter(id);
    });
    if (!accountExists) return AccountGone();
    if (collection == kCounters) {
        if (!count) return NotFound("no such document");
        if (field != "count") return NotFound("no such field");
        return CloudResponse::Json(200, json({{"value", *count}}).dump());
    }
    if (!document) return NotFound("no such document");
    json value;
    std::string_view text;
    switch (JsonLimits::TopLevelMember(*document, field, text)) {
        case JsonLimits::Member::Absent: return NotFound("no such field");
        case JsonLimits::Member::Found:
            if (!JsonLimits::Parse(text, options_.limits.maxDepth, value)) return NotFound("no such field");
            break;
        case JsonLimits::Member::Unsure: {
            json parsed;
            if (!JsonLimits::Parse(*document, options_.limits.maxDepth, parsed) || !parsed.is_object() ||
                !parsed.contains(field))
                return NotFound("no such field");
            value = parsed[field];
            break;
        }
    }
    if (!value.is_number_integer()) return BadRequest("the field is not an integer");
    return CloudResponse::Json(200, json({{"value", value}}).dump());
}

std::shared_ptr<const std::map<int, int>> DocumentService::PackTable() {
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(packMutex_);
        if (packTable_ && now - packTableRead_ < kPackTableLifetime) return packTable_;
    }
    auto table = std::make_shared<std::map<int, int>>();
    store_.Read([&](StoreTransaction& txn) {
        table->clear();
        for (const auto& [pack, levels] : txn.ListPacks()) (*table)[pack] = levels;
    });
    std::lock_guard lock(packMutex_);
    packTable_ = table;
    packTableRead_ = now;
    return packTable_;
}

}  // namespace plimsy::cloud
