#include "CloudDocumentDatabase.h"

#include <nlohmann/json.hpp>

#include "CloudClient.h"
#include "platform/JsonReader.h"

namespace plimsy {

void CloudDocumentDatabase::GetDocument(const DocumentReference& doc, ReadDone done) {
    auto client = client_.lock();
    if (!client) {
        if (done) done(std::nullopt, "no cloud service");
        return;
    }
    client->Request("GET", "/v1/documents/" + doc.collection + "/" + doc.id, {}, true,
                    [done](const TransportReply& reply) {
                        if (!done) return;
                        if (reply.status == 404) {
                            done(DocumentSnapshot{}, "");
                            return;
                        }
                        if (!reply.Ok()) {
                            done(std::nullopt,
                                 reply.status == 0 ? reply.error : "status " + std::to_string(reply.status));
                            return;
                        }
                        const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
                        if (!json.is_object()) {
                            done(std::nullopt, "the answer is not a document");
                            return;
                        }
                        DocumentSnapshot snapshot;
                        snapshot.exists = true;
                        for (const auto& [key, value] : json.items())
                            if (value.is_number_integer()) snapshot.integers[key] = value.get<int64_t>();
                        done(snapshot, "");
                    });
}

}  // namespace plimsy
