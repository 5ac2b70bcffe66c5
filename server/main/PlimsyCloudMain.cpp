// plimsy-cloud: runs the cloud backend over HTTP (`serve`), and gives operators direct access
// to the store for the remote configuration (`config`) and the pack table the completion
// counters use (`packs`). Every option can also come from the environment (PLIMSY_CLOUD_*).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "server/BackendOptions.h"
#include "server/CloudBackend.h"
#include "server/CloudStore.h"
#include "server/Crypto.h"
#include "server/HttpServer.h"
#include "server/JsonLog.h"

namespace {

using namespace plimsy::cloud;

struct StoreFlags {
    std::string data;
    std::string database;
    int databaseConnections = 16;
};

void AddStoreFlags(CLI::App& command, StoreFlags& flags) {
    command.add_option("--data", flags.data, "Data folder (the SQLite database and the token key)")
        ->envname("PLIMSY_CLOUD_DATA");
    command.add_option("--database", flags.database, "PostgreSQL connection URI (postgresql://...) instead of SQLite")
        ->envname("PLIMSY_CLOUD_DATABASE");
}

std::shared_ptr<CloudStore> Open(const StoreFlags& flags) {
    StoreOptions options;
    options.dataDir = flags.data;
    options.databaseUrl = flags.database;
    options.maxConnections = flags.databaseConnections;
    return OpenStore(options);
}

std::string Trim(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// The token key: the operator's file, or one made once in the data folder (never built in).
std::string LoadTokenKey(const std::string& secretFile, const std::string& dataDir) {
    std::string path = secretFile;
    if (path.empty()) {
        if (dataDir.empty()) throw std::runtime_error("--secret-file is needed when there is no --data folder");
        path = dataDir + "/token-key";
        std::error_code ec;
        if (std::filesystem::create_directories(dataDir, ec)) ::chmod(dataDir.c_str(), 0700);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            const std::string key = Crypto::Hex(Crypto::RandomBytes(32)) + "\n";
            const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                                 ::fsync(fd) == 0;
            ::close(fd);
            if (!written) throw std::runtime_error("cannot write " + path);
        }
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
        JsonLog::Entry(JsonLog::Level::Warning, "secret-file-readable-by-others").Add("path", path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the token key file " + path);
    std::stringstream content;
    content << in.rdbuf();
    const std::string key = Trim(content.str());
    if (key.size() < 32) throw std::runtime_error("the token key in " + path + " is shorter than 32 bytes");
    return key;
}

bool ValidConfigKey(const std::string& key) {
    if (key.empty() || key.size() > 128) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool ValidConfigValue(const std::string& value) {
    return value.size() <= 64 * 1024 && value.find('\0') == std::string::npos;
}

struct ServeFlags {
    StoreFlags store;
    std::string bind = "127.0.0.1";
    int port = 8080;
    int threads = 0;
    std::string secretFile;
    std::string publicUrl;
    bool testIdentity = false;
    std::string logLevel = "info";
    size_t maxDocumentBytes = 1 << 20;
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 256;
    double ratePerAddress = 50;
    double ratePerAccount = 10;
    double signUpsPerHour = 30;
    int idleTimeout = 30;
};

int Serve(const ServeFlags& flags) {
    JsonLog::Level level = JsonLog::Level::Info;
    if (!JsonLog::ParseLevel(flags.logLevel, level)) throw std::runtime_error("unknown log level " + flags.logLevel);
    JsonLog::SetLevel(level);
    if (flags.store.data.empty() && flags.store.database.empty())
        throw std::runtime_error("give a --data folder or a --database URL");

    // Signals are taken by sigwait below; every thread started from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto store = Open(flags.store);
    BackendOptions options;
    options.tokenKey = LoadTokenKey(flags.secretFile, flags.store.data);
    options.testIdentity = flags.testIdentity;
    options.publicUrl = flags.publicUrl.empty() ? "http://" + flags.bind + ":" + std::to_string(flags.port)
                                                : flags.publicUrl;
    options.limits.maxBytes = flags.maxDocumentBytes;
    options.rates.requestsPerSecondPerAddress = flags.ratePerAddress;
    options.rates.requestBurstPerAddress = flags.ratePerAddress * 4;
    options.rates.writesPerSecondPerAccount = flags.ratePerAccount;
    options.rates.writeBurstPerAccount = flags.ratePerAccount * 6;
    options.rates.signUpsPerHourPerAddress = flags.signUpsPerHour;
    options.rates.signUpBurstPerAddress = std::max(1.0, flags.signUpsPerHour / 3);
    CloudBackend backend(store, options);

    HttpOptions http;
    http.bind = flags.bind;
    http.port = flags.port;
    http.threads = flags.threads;
    http.maxConnections = flags.maxConnections;
    http.maxConnectionsPerAddress = flags.maxConnectionsPerAddress;
    http.idleTimeoutMs = flags.idleTimeout * 1000;
    http.limits.maxBodyBytes = flags.maxDocumentBytes + 64 * 1024;
    HttpServer server(backend, http);
    const int port = server.Start();
    // Logged at every level: with --port 0 this line is the only place the port is told.
    JsonLog::Entry(JsonLog::Level::Info, "listening", true)
        .Add("bind", flags.bind)
        .Add("port", port)
        .Add("storage", store->Kind())
        .Add("testIdentity", flags.testIdentity ? "on" : "off");
    if (flags.testIdentity)
        JsonLog::Entry(JsonLog::Level::Warning, "test-identity-enabled")
            .Add("detail", "identity tokens can be minted for any e-mail address; not for production");

    int signal = 0;
    sigwait(&stopSignals, &signal);
    JsonLog::Entry(JsonLog::Level::Info, "stopping").Add("signal", signal);
    server.Stop();
    JsonLog::Entry(JsonLog::Level::Info, "stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "plimsy-cloud: the Plimsy cloud backend (accounts, cloud save, referrals, pack counters, remote "
        "configuration)"};
    app.require_subcommand(1);

    ServeFlags serve;
    CLI::App* serveCommand = app.add_subcommand("serve", "Serve the HTTP API until SIGTERM or SIGINT");
    AddStoreFlags(*serveCommand, serve.store);
    serveCommand
        ->add_option("--database-connections", serve.store.databaseConnections, "PostgreSQL connections at most")
        ->envname("PLIMSY_CLOUD_DATABASE_CONNECTIONS")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    serveCommand->add_option("--bind", serve.bind, "Address to listen on")
        ->envname("PLIMSY_CLOUD_BIND")
        ->capture_default_str();
    serveCommand->add_option("--port", serve.port, "Port to listen on (0: any free port)")
        ->envname("PLIMSY_CLOUD_PORT")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serveCommand->add_option("--threads", serve.threads, "Request worker threads (0: four per core, at least 32)")
        ->envname("PLIMSY_CLOUD_THREADS")
        ->check(CLI::Range(0, 4096));
    serveCommand
        ->add_option("--secret-file", serve.secretFile,
                     "File holding the token signing key (default: DATA/token-key, made on first start)")
        ->envname("PLIMSY_CLOUD_SECRET_FILE");
    serveCommand->add_option("--public-url", serve.publicUrl, "Base address of invitation links")
        ->envname("PLIMSY_CLOUD_PUBLIC_URL");
    serveCommand
        ->add_flag("--test-identity", serve.testIdentity,
                   "Enable the test identity service (mints provider tokens; never in production)")
        ->envname("PLIMSY_CLOUD_TEST_IDENTITY");
    serveCommand->add_option("--log-level", serve.logLevel, "debug (every request), info, warning or error")
        ->envname("PLIMSY_CLOUD_LOG_LEVEL")
        ->capture_default_str();
    serveCommand->add_option("--max-document-bytes", serve.maxDocumentBytes, "Largest document accepted")
        ->envname("PLIMSY_CLOUD_MAX_DOCUMENT_BYTES")
        ->check(CLI::Range(size_t{1024}, size_t{16} << 20))
        ->capture_default_str();
    serveCommand->add_option("--max-connections", serve.maxConnections, "Open connections at most")
        ->envname("PLIMSY_CLOUD_MAX_CONNECTIONS")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    serveCommand
        ->add_option("--max-connections-per-address", serve.maxConnectionsPerAddress,
                     "Open connections at most from one client address (an IPv6 client: its /64)")
        ->envname("PLIMSY_CLOUD_MAX_CONNECTIONS_PER_ADDRESS")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    serveCommand
        ->add_option("--rate-per-address", serve.ratePerAddress, "Requests per second per client address (0: off)")
        ->envname("PLIMSY_CLOUD_RATE_PER_ADDRESS")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    serveCommand->add_option("--rate-per-account", serve.ratePerAccount, "Writes per second per account (0: off)")
        ->envname("PLIMSY_CLOUD_RATE_PER_ACCOUNT")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    serveCommand
        ->add_option("--signups-per-hour", serve.signUpsPerHour, "Anonymous sign-ups per hour per address (0: off)")
        ->envname("PLIMSY_CLOUD_SIGNUPS_PER_HOUR")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    serveCommand->add_option("--idle-timeout", serve.idleTimeout, "Seconds an idle keep-alive connection is kept")
        ->envname("PLIMSY_CLOUD_IDLE_TIMEOUT")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();

    StoreFlags configStore;
    std::string key;
    std::string value;
    CLI::App* config = app.add_subcommand("config", "Remote configuration values served to the game");
    config->require_subcommand(1);
    CLI::App* configSet = config->add_subcommand("set", "Set KEY to VALUE");
    configSet->add_option("key", key, "Key (letters, digits, '_')")->required();
    configSet->add_option("value", value, "Value (text; the game reads it as its type)")->required();
    CLI::App* configGet = config->add_subcommand("get", "Print the value of KEY");
    configGet->add_option("key", key)->required();
    CLI::App* configUnset = config->add_subcommand("unset", "Remove KEY");
    configUnset->add_option("key", key)->required();
    CLI::App* configList = config->add_subcommand("list", "Print every KEY<TAB>VALUE");
    for (CLI::App* c : {configSet, configGet, configUnset, configList}) AddStoreFlags(*c, configStore);

    int packId = 0;
    int levelCount = 0;
    CLI::App* packs = app.add_subcommand("packs",
                                         "The pack table: template count per pack, for the completion counters");
    packs->require_subcommand(1);
    CLI::App* packsSet = packs->add_subcommand("set", "Set the number of level templates of pack ID");
    packsSet->add_option("id", packId)->required()->check(CLI::Range(0, 999999999));
    packsSet->add_option("levels", levelCount)->required()->check(CLI::Range(1, 100000));
    CLI::App* packsUnset = packs->add_subcommand("unset", "Remove pack ID");
    packsUnset->add_option("id", packId)->required()->check(CLI::Range(0, 999999999));
    CLI::App* packsList = packs->add_subcommand("list", "Print every ID<TAB>LEVELS<TAB>COUNTER-DOCUMENT");
    for (CLI::App* c : {packsSet, packsUnset, packsList}) AddStoreFlags(*c, configStore);

    CLI11_PARSE(app, argc, argv);

    try {
        if (serveCommand->parsed()) return Serve(serve);
        if (configStore.data.empty() && configStore.database.empty())
            throw std::runtime_error("give a --data folder or a --database URL");
        auto store = Open(configStore);
        if (configSet->parsed()) {
            if (!ValidConfigKey(key)) throw std::runtime_error("a key holds letters, digits and '_' only");
            if (!ValidConfigValue(value)) throw std::runtime_error("a value is text of at most 64 KiB");
            store->Write([&](StoreTransaction& txn) { txn.SetConfig(key, value); });
        } else if (configGet->parsed()) {
            std::optional<std::string> found;
            store->Read([&](StoreTransaction& txn) { found = txn.GetConfig(key); });
            if (!found) {
                std::cerr << "plimsy-cloud: no value for " << key << "\n";
                return 1;
            }
            std::cout << *found << "\n";
        } else if (configUnset->parsed()) {
            bool removed = false;
            store->Write([&](StoreTransaction& txn) { removed = txn.UnsetConfig(key); });
            if (!removed) {
                std::cerr << "plimsy-cloud: no value for " << key << "\n";
                return 1;
            }
        } else if (configList->parsed()) {
            store->Read([&](StoreTransaction& txn) {
                for (const auto& [k, v] : txn.ListConfig()) std::cout << k << "\t" << v << "\n";
            });
        } else if (packsSet->parsed()) {
            store->Write([&](StoreTransaction& txn) { txn.SetPack(packId, levelCount); });
        } else if (packsUnset->parsed()) {
            bool removed = false;
            store->Write([&](StoreTransaction& txn) { removed = txn.UnsetPack(packId); });
            if (!removed) {
                std::cerr << "plimsy-cloud: no pack " << packId << "\n";
                return 1;
            }
        } else if (packsList->parsed()) {
            store->Read([&](StoreTransaction& txn) {
                for (const auto& [id, levels] : txn.ListPacks())
                    std::cout << id << "\t" << levels << "\tlevel_" << id << "_" << levels - 1 << "\n";
            });
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "plimsy-cloud: " << e.what() << "\n";
        return 1;
    }
}
