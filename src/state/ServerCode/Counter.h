// A pack completion counter in the cloud: one document per pack in "level_counters", whose
// "count" the backend keeps (summed from its shards). The game only reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DocumentDatabase.h"

namespace plimsy {

class Counter {
public:
    static constexpr std::string_view SHARD_COLLECTION_ID = "_counter_shards_";
    static constexpr std::string_view kCollection = "level_counters";

    // The installed document database, or db.
    Counter(DocumentReference doc, std::string field, std::shared_ptr<IDocumentDatabase> db = DocumentDatabase::Get());

    // level_counters/level_{packId}_{levelCount - 1}.
    static DocumentReference PackDocument(int32_t packId, int32_t levelCount);

    // none: the read failed.
    using CountDone = std::function<void(std::optional<int64_t> count)>;
    // The document's counted field; 0 when the document (or the field) does not exist. Without
    // a database the read fails.
    void OnSnapShot(const DocumentReference& doc, CountDone done) const;

    const DocumentReference& Doc() const { return doc; }
    const std::string& Field() const { return field; }
    const std::string& ShardId() const { return shardId; }

    // A random identifier in the 36-character hyphenated form (version 4).
    static std::string NewShardId();

private:
    DocumentReference doc;
    std::string field;
    std::string shardId;
    std::shared_ptr<IDocumentDatabase> db;
};

}  // namespace plimsy
