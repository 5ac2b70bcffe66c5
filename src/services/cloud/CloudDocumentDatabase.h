// The document reads of the game's backend that are not the player record (the pack counters),
// through the cloud client's worker; answers on the main thread.
#pragma once

#include <memory>

#include "platform/DocumentDatabase.h"

namespace plimsy {

class CloudClient;

class CloudDocumentDatabase final : public IDocumentDatabase {
public:
    explicit CloudDocumentDatabase(std::weak_ptr<CloudClient> client) : client_(std::move(client)) {}
    void GetDocument(const DocumentReference& doc, ReadDone done) override;

private:
    std::weak_ptr<CloudClient> client_;
};

}  // namespace plimsy
