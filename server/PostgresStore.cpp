#include "server/PostgresStore.h"

#include <pqxx/pqxx>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace plimsy::cloud {
namespace {

constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS documents (
  collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, updated_ms BIGINT NOT NULL,
  PRIMARY KEY (collection, id));
CREATE TABLE IF NOT EXISTS counter_shards (
  counter TEXT NOT NULL, shard INTEGER NOT NULL, count BIGINT NOT NULL, PRIMARY KEY (counter, shard));
CREATE TABLE IF NOT EXISTS counted (
  account TEXT NOT NULL, counter TEXT NOT NULL, PRIMARY KEY (account, counter));
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY, created_ms BIGINT NOT NULL, display_name TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS identities (
  provider TEXT NOT NULL, subject TEXT NOT NULL, account TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '', display_name TEXT NOT NULL DEFAULT '', PRIMARY KEY (provider, subject));
CREATE INDEX IF NOT EXISTS identities_by_account ON identities (account);
CREATE TABLE IF NOT EXISTS refresh_tokens (
  digest TEXT PRIMARY KEY, account TEXT NOT NULL, created_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS refresh_tokens_by_account ON refresh_tokens (account);
CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS packs (pack_id INTEGER PRIMARY KEY, level_count INTEGER NOT NULL);
)SQL";

// Every advisory lock of this backend lives under this key space's first word, so an
// operator's own advisory locks on the same database do not collide with ours by accident.
constexpr int kLockSpaceSchema = 0x706c6d79;  // "plmy"

struct Statement {
    const char* name;
    const char* sql;
};

constexpr Statement kStatements[] = {
    {"get_document", "SELECT body FROM documents WHERE collection = $1 AND id = $2"},
    {"put_document",
     "INSERT INTO documents (collection, id, body, updated_ms) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body, updated_ms = excluded.updated_ms"},
    {"lock_document", "SELECT pg_advisory_xact_lock($1)"},
    {"add_shard",
     "INSERT INTO counter_shards (counter, shard, count) VALUES ($1, $2, $3) "
     "ON CONFLICT (counter, shard) DO UPDATE SET count = counter_shards.count + excluded.count"},
    {"sum_counter", "SELECT COUNT(*), COALESCE(SUM(count), 0) FROM counter_shards WHERE counter = $1"},
    {"mark_counted", "INSERT INTO counted (account, counter) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
    {"counters_of", "SELECT counter FROM counted WHERE account = $1 ORDER BY counter"},
    {"get_account", "SELECT created_ms, display_name FROM accounts WHERE id = $1"},
    {"put_account",
     "INSERT INTO accounts (id, created_ms, display_name) VALUES ($1, $2, $3) "
     "ON CONFLICT (id) DO UPDATE SET created_ms = excluded.created_ms, display_name = excluded.display_name"},
    {"delete_account_identities", "DELETE FROM identities WHERE account = $1"},
    {"delete_account_refresh", "DELETE FROM refresh_tokens WHERE account = $1"},
    {"delete_account", "DELETE FROM accounts WHERE id = $1"},
    {"find_identity", "SELECT account, email, display_name FROM identities WHERE provider = $1 AND subject = $2"},
    {"identities_of",
     "SELECT provider, subject, email, display_name FROM identities WHERE account = $1 ORDER BY provider"},
    {"put_identity",
     "INSERT INTO identities (provider, subject, account, email, display_name) VALUES ($1, $2, $3, $4, $5) "
     "ON CONFLICT (provider, subject) DO UPDATE SET account = excluded.account, email = excluded.email, "
     "display_name = excluded.display_name"},
    {"delete_identity", "DELETE FROM identities WHERE account = $1 AND provider = $2"},
    {"put_refresh", "INSERT INTO refresh_tokens (digest, account, created_ms) VALUES ($1, $2, $3)"},
    {"refresh_owner", "SELECT account FROM refresh_tokens WHERE digest = $1"},
    {"delete_refresh", "DELETE FROM refresh_tokens WHERE digest = $1"},
    {"set_config",
     "INSERT INTO config (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
    {"unset_config", "DELETE FROM config WHERE key = $1"},
    {"get_config", "SELECT value FROM config WHERE key = $1"},
    {"list_config", "SELECT key, value FROM config ORDER BY key"},
    {"set_pack",
     "INSERT INTO packs (pack_id, level_count) VALUES ($1, $2) "
     "ON CONFLICT (pack_id) DO UPDATE SET level_count = excluded.level_count"},
    {"unset_pack", "DELETE FROM packs WHERE pack_id = $1"},
    {"list_packs", "SELECT pack_id, level_count FROM packs ORDER BY pack_id"},
};

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// FNV-1a over collection and id: a collision only makes two documents share a lock.
int64_t LockKey(std::string_view collection, std::string_view id) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&](std::string_view part) {
        for (unsigned char c : part) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    mix(collection);
    mix(std::string_view("\0", 1));
    mix(id);
    return static_cast<int64_t>(hash);
}

std::string S(std::string_view text) { return std::string(text); }

bool ValidSchemaName(const std::string& schema) {
    if (schema.empty() || schema.size() > 63) return false;
    for (char c : schema)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return !(schema[0] >= '0' && schema[0] <= '9');
}

class PgTransaction final : public StoreTransaction {
public:
    PgTransaction(pqxx::transaction_base& txn, bool writable) : t_(txn), writable_(writable) {}

    std::optional<std::string> GetDocument(std::string_view collection, std::string_view id) override {
        const auto r = t_.exec_prepared("get_document", S(collection), S(id));
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    }
    void PutDocument(std::string_view collection, std::string_view id, std::string_view body) override {
        RequireWritable();
        t_.exec_prepared("put_document", S(collection), S(id), S(body), NowMs());
    }
    void LockDocument(std::string_view collection, std::string_view id) override {
        RequireWritable();
        t_.exec_prepared("lock_document", LockKey(collection, id));
    }
    void AddToCounterShard(std::string_view counter, int shard, int64_t delta) override {
        RequireWritable();
        t_.exec_prepared("add_shard", S(counter), shard, delta);
    }
    std::optional<int64_t> SumCounter(std::string_view counter) override {
        const auto r = t_.exec_prepared("sum_counter", S(counter));
        if (r.empty() || r[0][0].as<int64_t>() == 0) return std::nullopt;
        return r[0][1].as<int64_t>();
    }
    bool MarkCounted(std::string_view counter, std::string_view account) override {
        RequireWritable();
        return t_.exec_prepared("mark_counted", S(account), S(counter)).affected_rows() == 1;
    }
    std::vector<std::string> CountersOf(std::string_view account) override {
        std::vector<std::string> out;
        for (const auto& row : t_.exec_prepared("counters_of", S(account))) out.push_back(row[0].as<std::string>());
        return out;
    }
    std::optional<Account> GetAccount(std::string_view id) override {
        const auto r = t_.exec_prepared("get_account", S(id));
        if (r.empty()) return std::nullopt;
        return Account{S(id), r[0][0].as<int64_t>(), r[0][1].as<std::string>()};
    }
    void PutAccount(const Account& account) override {
        RequireWritable();
        t_.exec_prepared("put_account", account.id, account.createdMs, account.displayName);
    }
    void DeleteAccount(std::string_view id) override {
        RequireWritable();
        t_.exec_prepared("delete_account_identities", S(id));
        t_.exec_prepared("delete_account_refresh", S(id));
        t_.exec_prepared("delete_account", S(id));
    }
    std::optional<Identity> FindIdentity(std::string_view providerId, std::string_view subject) override {
        const auto r = t_.exec_prepared("find_identity", S(providerId), S(subject));
        if (r.empty()) return std::nullopt;
        return Identity{S(providerId), S(subject), r[0][0].as<std::string>(), r[0][1].as<std::string>(),
                        r[0][2].as<std::string>()};
    }
    std::vector<Identity> IdentitiesOf(std::string_view accountId) override {
        std::vector<Identity> out;
        for (const auto& row : t_.exec_prepared("identities_of", S(accountId)))
            out.push_back({row[0].as<std::string>(), row[1].as<std::string>(), S(accountId), row[2].as<std::string>(),
                           row[3].as<std::string>()});
        return out;
    }
    void PutIdentity(const Identity& identity) override {
        RequireWritable();
        t_.exec_prepared("put_identity", identity.providerId, identity.subject, identity.accountId, identity.email,
                         identity.displayName);
    }
    bool DeleteIdentity(std::string_view accountId, std::string_view providerId) override {
        RequireWritable();
        return t_.exec_prepared("delete_identity", S(accountId), S(providerId)).affected_rows() > 0;
    }
    void PutRefreshToken(std::string_view digest, std::string_view accountId, int64_t createdMs) override {
        RequireWritable();
        t_.exec_prepared("put_refresh", S(digest), S(accountId), createdMs);
    }
    std::optional<std::string> RefreshTokenOwner(std::string_view digest) override {
        const auto r = t_.exec_prepared("refresh_owner", S(digest));
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    }
    void DeleteRefreshToken(std::string_view digest) override {
        RequireWritable();
        t_.exec_prepared("delete_refresh", S(digest));
    }
    void SetConfig(std::string_view key, std::string_view value) override {
        RequireWritable();
        t_.exec_prepared("set_config", S(key), S(value));
    }
    bool UnsetConfig(std::string_view key) override {
        RequireWritable();
        return t_.exec_prepared("unset_config", S(key)).affected_rows() > 0;
    }
    std::optional<std::string> GetConfig(std::string_view key) override {
        const auto r = t_.exec_prepared("get_config", S(key));
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    }
    std::vector<std::pair<std::string, std::string>> ListConfig() override {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& row : t_.exec_prepared("list_config"))
            out.emplace_back(row[0].as<std::string>(), row[1].as<std::string>());
        return out;
    }
    void SetPack(int packId, int levelCount) override {
        RequireWritable();
        t_.exec_prepared("set_pack", packId, levelCount);
    }
    bool UnsetPack(int packId) override {
        RequireWritable();
        return t_.exec_prepared("unset_pack", packId).affected_rows() > 0;
    }
    std::vector<std::pair<int, int>> ListPacks() override {
        std::vector<std::pair<int, int>> out;
        for (const auto& row : t_.exec_prepared("list_packs")) out.emplace_back(row[0].as<int>(), row[1].as<int>());
        return out;
    }

private:
    void RequireWritable() const {
        if (!writable_) throw StoreError("write in a read-only transaction");
    }
    pqxx::transaction_base& t_;
    bool writable_;
};

}  // namespace

struct PostgresStore::Impl {
    std::string url;
    std::string schema;
    int maxConnections = 16;

    std::mutex mutex;
    std::condition_variable available;
    std::vector<std::unique_ptr<pqxx::connection>> idle;
    int open = 0;

    std::unique_ptr<pqxx::connection> Connect() {
        auto connection = std::make_unique<pqxx::connection>(url);
        if (!schema.empty()) {
            pqxx::nontransaction n(*connection);
            n.exec("SET search_path TO " + n.quote_name(schema));
        }
        for (const auto& s : kStatements) connection->prepare(s.name, s.sql);
        return connection;
    }

    std::unique_ptr<pqxx::connection> Take() {
        {
            std::unique_lock lock(mutex);
            available.wait(lock, [&] { return !idle.empty() || open < maxConnections; });
            if (!idle.empty()) {
                auto connection = std::move(idle.back());
                idle.pop_back();
                return connection;
            }
            ++open;
        }
        try {
            return Connect();
        } catch (...) {
            Drop();
            throw;
        }
    }

    void Give(std::unique_ptr<pqxx::connection> connection) {
        {
            std::lock_guard lock(mutex);
            idle.push_back(std::move(connection));
        }
        available.notify_one();
    }

    void Drop() {
        {
            std::lock_guard lock(mutex);
            --open;
        }
        available.notify_one();
    }
};

PostgresStore::PostgresStore(const std::string& url, const std::string& schema, int maxConnections)
    : impl_(std::make_unique<Impl>()) {
    if (!schema.empty() && !ValidSchemaName(schema)) throw StoreError("invalid schema name: " + schema);
    impl_->url = url;
    impl_->maxConnections = maxConnections > 0 ? maxConnections : 1;
    try {
        pqxx::connection setup(url);
        pqxx::work w(setup);
        // Several servers may start against one empty database at once.
        w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kLockSpaceSchema) + ")");
        if (!schema.empty()) {
            w.exec("CREATE SCHEMA IF NOT EXISTS " + w.quote_name(schema));
            w.exec("SET LOCAL search_path TO " + w.quote_name(schema));
        }
        w.exec(kSchema);
        w.commit();
    } catch (const pqxx::failure& e) {
        throw StoreError(std::string("PostgreSQL: ") + e.what());
    }
    impl_->schema = schema;
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::DropSchema(const std::string& url, const std::string& schema) {
    if (!ValidSchemaName(schema)) throw StoreError("invalid schema name: " + schema);
    try {
        pqxx::connection c(url);
        pqxx::work w(c);
        w.exec("DROP SCHEMA IF EXISTS " + w.quote_name(schema) + " CASCADE");
        w.commit();
    } catch (const pqxx::failure& e) {
        throw StoreError(std::string("PostgreSQL: ") + e.what());
    }
}

void PostgresStore::Write(const Work& work) {
    constexpr int kAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<pqxx::connection> connection;
        try {
            connection = impl_->Take();
            {
                pqxx::work w(*connection);
                PgTransaction txn(w, true);
                work(txn);
                w.commit();
            }
            impl_->Give(std::move(connection));
            return;
        } catch (const pqxx::transaction_rollback& e) {
            // Serialisation failure or deadlock: nothing was stored, so running again is safe.
            if (connection) impl_->Give(std::move(connection));
            if (attempt >= kAttempts) throw StoreError(std::string("PostgreSQL: ") + e.what());
        } catch (const pqxx::in_doubt_error& e) {
            // The commit may or may not have happened; retrying could apply the work twice.
            if (connection) impl_->Drop();
            throw StoreError(std::string("PostgreSQL: commit outcome unknown: ") + e.what());
        } catch (const pqxx::broken_connection& e) {
            if (connection) impl_->Drop();
            if (attempt >= 2) throw StoreError(std::string("PostgreSQL: ") + e.what());
        } catch (const pqxx::failure& e) {
            if (connection) {
                if (connection->is_open()) impl_->Give(std::move(connection));
                else impl_->Drop();
            }
            throw StoreError(std::string("PostgreSQL: ") + e.what());
        } catch (...) {
            if (connection) impl_->Give(std::move(connection));
            throw;
        }
    }
}

void PostgresStore::Read(const Work& work) {
    std::unique_ptr<pqxx::connection> connection;
    try {
        connection = impl_->Take();
        {
            pqxx::read_transaction r(*connection);
            PgTransaction txn(r, false);
            work(txn);
            r.commit();
        }
        impl_->Give(std::move(connection));
    } catch (const pqxx::failure& e) {
        if (connection) {
            if (connection->is_open()) impl_->Give(std::move(connection));
            else impl_->Drop();
        }
        throw StoreError(std::string("PostgreSQL: ") + e.what());
    } catch (...) {
        if (connection) impl_->Give(std::move(connection));
        throw;
    }
}

}  // namespace plimsy::cloud
