#include "Counter.h"

#include <random>

#include "platform/Log.h"

namespace plimsy {

Counter::Counter(DocumentReference doc_, std::string field_, std::shared_ptr<IDocumentDatabase> db_)
    : doc(std::move(doc_)), field(std::move(field_)), shardId(NewShardId()), db(std::move(db_)) {}

DocumentReference Counter::PackDocument(int32_t packId, int32_t levelCount) {
    return {std::string(kCollection), "level_" + std::to_string(packId) + "_" + std::to_string(levelCount - 1)};
}

void Counter::OnSnapShot(const DocumentReference& target, CountDone done) const {
    if (!db) {
        Log::Warning("Counter: no cloud database");
        if (done) done(std::nullopt);
        return;
    }
    db->GetDocument(target, [done, field = field, id = target.id](const std::optional<DocumentSnapshot>& snapshot,
                                                                  const std::string& error) {
        if (!snapshot) {
            Log::Warning("Counter: could not read " + id + ": " + error);
            if (done) done(std::nullopt);
            return;
        }
        int64_t count = 0;
        if (snapshot->exists) {
            if (auto it = snapshot->integers.find(field); it != snapshot->integers.end()) count = it->second;
        }
        if (done) done(count);
    });
}

std::string Counter::NewShardId() {
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        int v = nibble(device);
        if (i == 12) v = 4;            // version
        if (i == 16) v = 8 | (v & 3);  // variant
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += kHex[v];
    }
    return id;
}

}  // namespace plimsy
