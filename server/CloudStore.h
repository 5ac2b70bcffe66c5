// The backend's one storage interface. A store runs units of work as transactions: Write
// returns only once its work is durable (or has thrown, leaving nothing behind), Read sees one
// consistent snapshot. The backend's rules (access, referral merge, counting) are written once
// against StoreTransaction; SQLite and PostgreSQL each implement only these primitives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plimsy::cloud {

struct Account {
    std::string id;
    int64_t createdMs = 0;  // milliseconds since 1970-01-01 UTC
    std::string displayName;
};

struct Identity {
    std::string providerId;  // "facebook", "google" or "apple"
    std::string subject;     // the provider's stable id of the person
    std::string accountId;
    std::string email;
    std::string displayName;
};

// Raised by stores for failures of the storage itself (unreachable, disk full, corrupt).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StoreTransaction {
public:
    virtual ~StoreTransaction() = default;

    // Documents: collection + id → the document's JSON text.
    virtual std::optional<std::string> GetDocument(std::string_view collection, std::string_view id) = 0;
    virtual void PutDocument(std::string_view collection, std::string_view id, std::string_view body) = 0;
    // Serialises writers of one document until the transaction ends, whether or not it exists.
    virtual void LockDocument(std::string_view collection, std::string_view id) = 0;

    // Sharded counters: a counter's value is the sum of its shards; absent before its first shard.
    virtual void AddToCounterShard(std::string_view counter, int shard, int64_t delta) = 0;
    virtual std::optional<int64_t> SumCounter(std::string_view counter) = 0;
    // Who has been counted where: each (counter, account) pair at most once.
    virtual bool MarkCounted(std::string_view counter, std::string_view account) = 0;
    virtual std::vector<std::string> CountersOf(std::string_view account) = 0;

    virtual std::optional<Account> GetAccount(std::string_view id) = 0;
    virtual void PutAccount(const Account& account) = 0;
    // Removes the account with its identities and refresh tokens; its documents stay.
    virtual void DeleteAccount(std::string_view id) = 0;

    virtual std::optional<Identity> FindIdentity(std::string_view providerId, std::string_view subject) = 0;
    virtual std::vector<Identity> IdentitiesOf(std::string_view accountId) = 0;
    virtual void PutIdentity(const Identity& identity) = 0;
    virtual bool DeleteIdentity(std::string_view accountId, std::string_view providerId) = 0;

    // Refresh tokens are kept only as their SHA-256 digests.
    virtual void PutRefreshToken(std::string_view digest, std::string_view accountId, int64_t createdMs) = 0;
    virtual std::optional<std::string> RefreshTokenOwner(std::string_view digest) = 0;
    virtual void DeleteRefreshToken(std::string_view digest) = 0;

    // Remote configuration served to the game, and the pack table the counters use.
    virtual void SetConfig(std::string_view key, std::string_view value) = 0;
    virtual bool UnsetConfig(std::string_view key) = 0;
    virtual std::optional<std::string> GetConfig(std::string_view key) = 0;
    virtual std::vector<std::pair<std::string, std::string>> ListConfig() = 0;
    virtual void SetPack(int packId, int levelCount) = 0;
    virtual bool UnsetPack(int packId) = 0;
    virtual std::vector<std::pair<int, int>> ListPacks() = 0;
};

class CloudStore {
public:
    using Work = std::function<void(StoreTransaction&)>;

    virtual ~CloudStore() = default;
    // Runs work in a transaction and returns once it is committed durably. An exception thrown by
    // work rolls back everything it did and reaches the caller. Work may run more than once
    // (a store retries on a write conflict), so it must not act outside the transaction.
    virtual void Write(const Work& work) = 0;
    // Runs work on a read-only snapshot; write primitives throw StoreError there.
    virtual void Read(const Work& work) = 0;
    virtual std::string Kind() const = 0;
};

struct StoreOptions {
    // Empty: SQLite in dataDir. Otherwise a PostgreSQL connection URI (postgresql://...).
    std::string databaseUrl;
    std::string dataDir;
    // PostgreSQL only: tables live in this schema (created when missing); empty = the default.
    std::string schema;
    int maxConnections = 16;
};

// Throws StoreError when the store cannot be opened or its schema made.
std::unique_ptr<CloudStore> OpenStore(const StoreOptions& options);

}  // namespace plimsy::cloud
