#include "server/CloudStore.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace plimsy::cloud {

std::unique_ptr<CloudStore> OpenStore(const StoreOptions& options) {
    const std::string& url = options.databaseUrl;
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresStore>(url, options.schema, options.maxConnections);
    if (!url.empty()) throw StoreError("unsupported database URL (expected postgresql://...)");
    if (options.dataDir.empty()) throw StoreError("no data folder given");

    std::error_code ec;
    const bool created = std::filesystem::create_directories(options.dataDir, ec);
    if (ec) throw StoreError("cannot create data folder " + options.dataDir + ": " + ec.message());
    // The folder holds account data and the token key: readable by the service's user only.
    if (created) ::chmod(options.dataDir.c_str(), 0700);
    return std::make_unique<SqliteStore>((std::filesystem::path(options.dataDir) / SqliteStore::kFileName).string());
}

}  // namespace plimsy::cloud
