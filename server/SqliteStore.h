// The default store: one SQLite file in WAL mode with synchronous=FULL, so an acknowledged write
// survives a crash of the process or the machine. All writes go through one writer thread that
// commits whatever has queued up in one transaction (each unit of work in its own savepoint),
// so many concurrent requests share one disk flush without weakening that promise.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/CloudStore.h"

namespace plimsy::cloud {

class SqliteStore final : public CloudStore {
public:
    // Opens or creates the database file; throws StoreError when that fails.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void Write(const Work& work) override;
    void Read(const Work& work) override;
    std::string Kind() const override { return "sqlite"; }

    static constexpr const char* kFileName = "plimsy-cloud.sqlite3";

    // Why the database file at path is damaged ("file is not a database", "database disk image
    // is malformed", or what PRAGMA quick_check found), or nothing when it is sound, absent, or
    // cannot be looked at for another reason (locked, no permission): only damage is reported,
    // never a passing fault that a later start would not see.
    static std::optional<std::string> Damage(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy::cloud
