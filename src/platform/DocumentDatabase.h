// Reading one document of the cloud document database, as the game sees it: the document's
// integer fields, or that it does not exist. The answer arrives on the main thread. (The player
// record's own reads and writes go through the account service, state/ICloudSync.h.)
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Session.h"

namespace plimsy {

struct DocumentReference {
    std::string collection;
    std::string id;
};

struct DocumentSnapshot {
    bool exists = false;
    std::map<std::string, int64_t> integers;  // the document's integer fields
};

class IDocumentDatabase {
public:
    // snapshot none: the read failed (error says why); a missing document is a snapshot that
    // does not exist.
    using ReadDone = std::function<void(const std::optional<DocumentSnapshot>& snapshot, const std::string& error)>;

    virtual ~IDocumentDatabase() = default;
    virtual void GetDocument(const DocumentReference& doc, ReadDone done) = 0;
};

class DocumentDatabase {
public:
    static std::shared_ptr<IDocumentDatabase> Get() { return InstalledIn<IDocumentDatabase>(); }
    static std::shared_ptr<IDocumentDatabase> Install(std::shared_ptr<IDocumentDatabase> service) {
        return GameSession::Current().Get<InstalledService<IDocumentDatabase>>().Exchange(std::move(service));
    }
};

}  // namespace plimsy
