#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/SqliteSpaceGuard.h"

namespace plimsy::cloud {
namespace {

// Records are kilobytes, so their table keeps rowids (a WITHOUT ROWID table would spill them
// to overflow pages); the small tables do without.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS documents (
  collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, updated_ms INTEGER NOT NULL,
  PRIMARY KEY (collection, id));
CREATE TABLE IF NOT EXISTS counter_shards (
  counter TEXT NOT NULL, shard INTEGER NOT NULL, count INTEGER NOT NULL,
  PRIMARY KEY (counter, shard)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS counted (
  account TEXT NOT NULL, counter TEXT NOT NULL, PRIMARY KEY (account, counter)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY, created_ms INTEGER NOT NULL, display_name TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS identities (
  provider TEXT NOT NULL, subject TEXT NOT NULL, account TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '', display_name TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (provider, subject));
CREATE INDEX IF NOT EXISTS identities_by_account ON identities (account);
CREATE TABLE IF NOT EXISTS refresh_tokens (
  digest TEXT PRIMARY KEY, account TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS refresh_tokens_by_account ON refresh_tokens (account);
CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS packs (pack_id INTEGER PRIMARY KEY, level_count INTEGER NOT NULL);
)SQL";

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// SQLite's message with the system's reason, so a full disk reads as one in the log.
std::string Describe(sqlite3* db) {
    std::string message = sqlite3_errmsg(db);
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_FULL || (code & 0xff) == SQLITE_CANTOPEN) {
        if (const int system = sqlite3_system_errno(db); system != 0)
            message += std::string(" (") + std::strerror(system) + ")";
    }
    return message;
}

// One open database handle with its prepared statements; used by one thread at a time.
class Connection {
public:
    explicit Connection(const std::string& path) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, SqliteSpaceGuardVfs()) != SQLITE_OK) {
            const std::string message = db_ ? Describe(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open " + path + ": " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        Exec("PRAGMA busy_timeout = 5000");
        // Every connection is set up alike, so whichever one writes flushes fully.
        Exec("PRAGMA synchronous = FULL");
    }
    ~Connection() {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = Describe(db_);
            sqlite3_free(error);
            throw StoreError(message);
        }
    }

    sqlite3_stmt* Prepare(const char* sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw StoreError(Describe(db_));
        statements_.emplace(sql, stmt);
        return stmt;
    }

    // A statement run often (transaction control): prepared once, not parsed on every call.
    void Run(const char* sql) {
        sqlite3_stmt* stmt = Prepare(sql);
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw StoreError(Describe(db_));
    }

    bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    // Keyed by the statement text's address: every statement is a string literal below.
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// A prepared statement in use; resets itself so the cached statement can be used again.
class Query {
public:
    Query(Connection& connection, const char* sql) : db_(connection.Handle()), stmt_(connection.Prepare(sql)) {}
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(std::string_view text) {
        Check(sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
        return *this;
    }
    Query& Bind(int64_t value) {
        Check(sqlite3_bind_int64(stmt_, ++index_, value));
        return *this;
    }
    // true while a row is available.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(Describe(db_));
    }
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    int Changes() const { return sqlite3_changes(db_); }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(Describe(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    int index_ = 0;
};

class SqliteTransaction final : public StoreTransaction {
public:
    SqliteTransaction(Connection& connection, bool writable) : c_(connection), writable_(writable) {}

    std::optional<std::string> GetDocument(std::string_view collection, std::string_view id) override {
        Query q(c_, "SELECT body FROM documents WHERE collection = ?1 AND id = ?2");
        q.Bind(collection).Bind(id);
        if (!q.Step()) return std::nullopt;
        return q.Text(0);
    }
    void PutDocument(std::string_view collection, std::string_view id, std::string_view body) override {
        RequireWritable();
        Query q(c_,
                "INSERT INTO documents (collection, id, body, updated_ms) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body, updated_ms = excluded.updated_ms");
        q.Bind(collection).Bind(id).Bind(body).Bind(NowMs()).Run();
    }
    void LockDocument(std::string_view, std::string_view) override {
        // One writer thread: every write transaction already runs alone.
        RequireWritable();
    }

    void AddToCounterShard(std::string_view counter, int shard, int64_t delta) override {
        RequireWritable();
        Query q(c_,
                "INSERT INTO counter_shards (counter, shard, count) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (counter, shard) DO UPDATE SET count = count + excluded.count");
        q.Bind(counter).Bind(static_cast<int64_t>(shard)).Bind(delta).Run();
    }
    std::optional<int64_t> SumCounter(std::string_view counter) override {
        Query q(c_, "SELECT COUNT(*), COALESCE(SUM(count), 0) FROM counter_shards WHERE counter = ?1");
        q.Bind(counter);
        if (!q.Step() || q.Int(0) == 0) return std::nullopt;
        return q.Int(1);
    }
    bool MarkCounted(std::string_view counter, std::string_view account) override {
        RequireWritable();
        Query q(c_, "INSERT INTO counted (account, counter) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        q.Bind(account).Bind(counter).Run();
        return q.Changes() == 1;
    }
    std::vector<std::string> CountersOf(std::string_view account) override {
        Query q(c_, "SELECT counter FROM counted WHERE account = ?1 ORDER BY counter");
        q.Bind(account);
        std::vector<std::string> out;
        while (q.Step()) out.push_back(q.Text(0));
        return out;
    }

    std::optional<Account> GetAccount(std::string_view id) override {
        Query q(c_, "SELECT created_ms, display_name FROM accounts WHERE id = ?1");
        q.Bind(id);
        if (!q.Step()) return std::nullopt;
        return Account{std::string(id), q.Int(0), q.Text(1)};
    }
    void PutAccount(const Account& account) override {
        RequireWritable();
        Query q(
            c_,
            "INSERT INTO accounts (id, created_ms, display_name) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (id) DO UPDATE SET created_ms = excluded.created_ms, display_name = excluded.display_name");
        q.Bind(account.id).Bind(account.createdMs).Bind(account.displayName).Run();
    }
    void DeleteAccount(std::string_view id) override {
        RequireWritable();
        Query(c_, "DELETE FROM identities WHERE account = ?1").Bind(id).Run();
        Query(c_, "DELETE FROM refresh_tokens WHERE account = ?1").Bind(id).Run();
        Query(c_, "DELETE FROM accounts WHERE id = ?1").Bind(id).Run();
    }

    std::optional<Identity> FindIdentity(std::string_view providerId, std::string_view subject) override {
        Query q(c_, "SELECT account, email, display_name FROM identities WHERE provider = ?1 AND subject = ?2");
        q.Bind(providerId).Bind(subject);
        if (!q.Step()) return std::nullopt;
        return Identity{std::string(providerId), std::string(subject), q.Text(0), q.Text(1), q.Text(2)};
    }
    std::vector<Identity> IdentitiesOf(std::string_view accountId) override {
        Query q(c_,
                "SELECT provider, subject, email, display_name FROM identities WHERE account = ?1 ORDER BY provider");
        q.Bind(accountId);
        std::vector<Identity> out;
        while (q.Step()) out.push_back({q.Text(0), q.Text(1), std::string(accountId), q.Text(2), q.Text(3)});
        return out;
    }
    void PutIdentity(const Identity& identity) override {
        RequireWritable();
        Query q(c_,
                "INSERT INTO identities (provider, subject, account, email, display_name) VALUES (?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT (provider, subject) DO UPDATE SET account = excluded.account, email = excluded.email, "
                "display_name = excluded.display_name");
        q.Bind(identity.providerId)
            .Bind(identity.subject)
            .Bind(identity.accountId)
            .Bind(identity.email)
            .Bind(identity.displayName)
            .Run();
    }
    bool DeleteIdentity(std::string_view accountId, std::string_view providerId) override {
        RequireWritable();
        Query q(c_, "DELETE FROM identities WHERE account = ?1 AND provider = ?2");
        q.Bind(accountId).Bind(providerId).Run();
        return q.Changes() > 0;
    }

    void PutRefreshToken(std::string_view digest, std::string_view accountId, int64_t createdMs) override {
        RequireWritable();
        Query q(c_, "INSERT INTO refresh_tokens (digest, account, created_ms) VALUES (?1, ?2, ?3)");
        q.Bind(digest).Bind(accountId).Bind(createdMs).Run();
    }
    std::optional<std::string> RefreshTokenOwner(std::string_view digest) override {
        Query q(c_, "SELECT account FROM refresh_tokens WHERE digest = ?1");
        q.Bind(digest);
        if (!q.Step()) return std::nullopt;
        return q.Text(0);
    }
    void DeleteRefreshToken(std::string_view digest) override {
        RequireWritable();
        Query(c_, "DELETE FROM refresh_tokens WHERE digest = ?1").Bind(digest).Run();
    }

    void SetConfig(std::string_view key, std::string_view value) override {
        RequireWritable();
        Query q(
            c_,
            "INSERT INTO config (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        q.Bind(key).Bind(value).Run();
    }
    bool UnsetConfig(std::string_view key) override {
        RequireWritable();
        Query q(c_, "DELETE FROM config WHERE key = ?1");
        q.Bind(key).Run();
        return q.Changes() > 0;
    }
    std::optional<std::string> GetConfig(std::string_view key) override {
        Query q(c_, "SELECT value FROM config WHERE key = ?1");
        q.Bind(key);
        if (!q.Step()) return std::nullopt;
        return q.Text(0);
    }
    std::vector<std::pair<std::string, std::string>> ListConfig() override {
        Query q(c_, "SELECT key, value FROM config ORDER BY key");
        std::vector<std::pair<std::string, std::string>> out;
        while (q.Step()) out.emplace_back(q.Text(0), q.Text(1));
        return out;
    }
    void SetPack(int packId, int levelCount) override {
        RequireWritable();
        Query q(c_,
                "INSERT INTO packs (pack_id, level_count) VALUES (?1, ?2) "
                "ON CONFLICT (pack_id) DO UPDATE SET level_count = excluded.level_count");
        q.Bind(static_cast<int64_t>(packId)).Bind(static_cast<int64_t>(levelCount)).Run();
    }
    bool UnsetPack(int packId) override {
        RequireWritable();
        Query q(c_, "DELETE FROM packs WHERE pack_id = ?1");
        q.Bind(static_cast<int64_t>(packId)).Run();
        return q.Changes() > 0;
    }
    std::vector<std::pair<int, int>> ListPacks() override {
        Query q(c_, "SELECT pack_id, level_count FROM packs ORDER BY pack_id");
        std::vector<std::pair<int, int>> out;
        while (q.Step()) out.emplace_back(static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1)));
        return out;
    }

private:
    void RequireWritable() const {
        if (!writable_) throw StoreError("write in a read-only transaction");
    }
    Connection& c_;
    bool writable_;
};

struct Job {
    const CloudStore::Work* work;
    std::promise<void> done;
    std::exception_ptr error;
};

}  // namespace

struct SqliteStore::Impl {
    std::string path;
    std::unique_ptr<Connection> writer;

    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::deque<Job*> queue;
    bool stopping = false;
    std::thread writerThread;

    std::mutex readersMutex;
    std::vector<std::unique_ptr<Connection>> idleReaders;

    // A commit makes a batch durable together; a batch larger than this would only delay the
    // first job in it.
    static constexpr size_t kMaxBatch = 256;

    void WriterLoop() {
        std::vector<Job*> batch;
        for (;;) {
            {
                std::unique_lock lock(queueMutex);
                queueReady.wait(lock, [&] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                while (!queue.empty() && batch.size() < kMaxBatch) {
                    batch.push_back(queue.front());
                    queue.pop_front();
                }
            }
            RunBatch(batch);
            for (Job* job : batch) {
                if (job->error) job->done.set_exception(job->error);
                else job->done.set_value();
            }
            batch.clear();
        }
    }

    void RunBatch(std::vector<Job*>& batch) {
        try {
            writer->Run("BEGIN IMMEDIATE");
        } catch (...) {
            for (Job* job : batch) job->error = std::current_exception();
            return;
        }
        SqliteTransaction txn(*writer, true);
        for (Job* job : batch) {
            try {
                writer->Run("SAVEPOINT job");
                (*job->work)(txn);
                writer->Run("RELEASE job");
            } catch (...) {
                job->error = std::current_exception();
                if (!writer->InTransaction()) {
                    // SQLite gave the whole transaction up (disk full, I/O error): nothing of
                    // this batch is stored, so nothing of it may be acknowledged.
                    FailAll(batch, "the transaction was rolled back by the database");
                    return;
                }
                try {
                    writer->Run("ROLLBACK TO job");
                    writer->Run("RELEASE job");
                } catch (...) {
                    Abandon(batch);
                    return;
                }
            }
        }
        try {
            writer->Run("COMMIT");
        } catch (const std::exception& e) {
            Abandon(batch, e.what());
        }
    }

    void Abandon(std::vector<Job*>& batch, const std::string& cause = {}) {
        try {
            if (writer->InTransaction()) writer->Run("ROLLBACK");
        } catch (...) {
        }
        FailAll(batch,
                cause.empty() ? "the write could not be committed" : "the write could not be committed: " + cause);
    }

    static void FailAll(std::vector<Job*>& batch, const std::string& why) {
        for (Job* job : batch)
            if (!job->error) job->error = std::make_exception_ptr(StoreError(why));
    }

    std::unique_ptr<Connection> TakeReader() {
        {
            std::lock_guard lock(readersMutex);
            if (!idleReaders.empty()) {
                auto reader = std::move(idleReaders.back());
                idleReaders.pop_back();
                return reader;
            }
        }
        return std::make_unique<Connection>(path);
    }

    void ReturnReader(std::unique_ptr<Connection> reader) {
        std::lock_guard lock(readersMutex);
        idleReaders.push_back(std::move(reader));
    }
};

namespace {

// SQLite makes its files 0644 less the umask, and its -wal and -shm files copy the database's
// mode: the database is made 0600 first, so account data is the service user's alone whatever
// the folder's mode. Files left readable by an earlier version are tightened. No descriptor is
// opened on a file that may be in use: closing one would drop this process's locks on it.
void KeepPrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
            ::chmod(file.c_str(), info.st_mode & 0700);
    }
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    KeepPrivate(path);
    impl_->writer = std::make_unique<Connection>(path);
    impl_->writer->Exec("PRAGMA journal_mode = WAL");
    impl_->writer->Exec(kSchema);
    // A file that is not a database (or not ours to read) is refused at start rather than at
    // the first request; a full integrity check would take minutes on a large store.
    {
        Query q(*impl_->writer, "SELECT COUNT(*) FROM sqlite_schema");
        q.Step();
    }
    impl_->writerThread = std::thread([impl = impl_.get()] { impl->WriterLoop(); });
}

std::optional<std::string> SqliteStore::Damage(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_extended_result_codes(db, 1);
    auto isDamage = [](int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; };
    std::optional<std::string> damage;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        std::string found;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const std::string line = text ? text : "";
            if (line != "ok") found += (found.empty() ? "" : "; ") + line;
        }
        if (rc == SQLITE_DONE && !found.empty()) damage = "quick_check: " + found;
    }
    if (!damage && isDamage(rc)) damage = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return damage;
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(impl_->queueMutex);
        impl_->stopping = true;
    }
    impl_->queueReady.notify_all();
    impl_->writerThread.join();
}

void SqliteStore::Write(const Work& work) {
    Job job{&work, {}, nullptr};
    auto done = job.done.get_future();
    {
        std::lock_guard lock(impl_->queueMutex);
        if (impl_->stopping) throw StoreError("the store is closing");
        impl_->queue.push_back(&job);
    }
    impl_->queueReady.notify_one();
    done.get();
}

void SqliteStore::Read(const Work& work) {
    auto reader = impl_->TakeReader();
    try {
        reader->Run("BEGIN");
        SqliteTransaction txn(*reader, false);
        work(txn);
        reader->Run("COMMIT");
    } catch (...) {
        bool reusable = true;
        try {
            if (reader->InTransaction()) reader->Run("ROLLBACK");
        } catch (...) {
            reusable = false;  // a handle that cannot roll back is dropped, not reused
        }
        if (reusable) impl_->ReturnReader(std::move(reader));
        throw;
    }
    impl_->ReturnReader(std::move(reader));
}

}  // namespace plimsy::cloud
