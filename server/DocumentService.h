// The document database and its access rules:
//  - "users/{id}": the owner reads and replaces it; anyone signed in may append exactly their
//    own id to its "ReferredFriends" (array union) and nothing else. A replace keeps every id
//    other players appended meanwhile, so no referral is lost.
//  - "level_counters/{id}": read by anyone signed in, written only by this backend, which
//    counts a player once per pack when their replaced record first shows the pack finished.
//    Its "_counter_shards_" sub-collection holds the parts of each count.
// Everything else is refused.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "server/BackendOptions.h"
#include "server/CloudRequest.h"
#include "server/CloudStore.h"

namespace plimsy::cloud {

class DocumentService {
public:
    DocumentService(CloudStore& store, const BackendOptions& options);

    // path: what follows "/v1/documents/", e.g. "users/abc" or "level_counters/level_3_19/fields/count".
    CloudResponse Handle(const std::string& uid, std::string_view method, std::string_view path, std::string_view body);

    // "level_" + pack id + "_" + (template count - 1): the counter document of a pack.
    static std::string CounterId(int packId, int levelCount);
    static bool ValidId(std::string_view id, size_t maxBytes);

    static constexpr const char* kUsers = "users";
    static constexpr const char* kCounters = "level_counters";
    static constexpr const char* kShards = "_counter_shards_";

private:
    CloudResponse Read(const std::string& uid, const std::string& collection, const std::string& id);
    CloudResponse Replace(const std::string& uid, const std::string& id, std::string_view body);
    CloudResponse ArrayUnion(const std::string& uid, const std::string& id, std::string_view body);
    CloudResponse ReadField(const std::string& uid, const std::string& collection, const std::string& id,
                            const std::string& field);
    std::shared_ptr<const std::map<int, int>> PackTable();

    CloudStore& store_;
    const BackendOptions& options_;

    // The pack table changes only when an operator edits it; re-read every few seconds.
    std::mutex packMutex_;
    std::shared_ptr<const std::map<int, int>> packTable_;
    std::chrono::steady_clock::time_point packTableRead_{};
};

}  // namespace plimsy::cloud
