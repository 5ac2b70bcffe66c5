// The store for a scaled-out deployment: PostgreSQL through a small pool of connections, one
// transaction per unit of work at READ COMMITTED, writers of one document serialised by a
// transaction-scoped advisory lock, and conflicts (serialisation failures, deadlocks) retried.
#pragma once

#include <memory>
#include <string>

#include "server/CloudStore.h"

namespace plimsy::cloud {

class PostgresStore final : public CloudStore {
public:
    // Connects once to check the server and make the schema; throws StoreError on failure.
    PostgresStore(const std::string& url, const std::string& schema, int maxConnections);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    void Write(const Work& work) override;
    void Read(const Work& work) override;
    std::string Kind() const override { return "postgresql"; }

    // Drops the schema and everything in it (tests use one schema each).
    static void DropSchema(const std::string& url, const std::string& schema);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy::cloud
