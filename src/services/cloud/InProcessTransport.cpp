#include "InProcessTransport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Log.h"
#include "server/CloudBackend.h"
#include "server/SqliteStore.h"
#include "state/AtomicFile.h"
#include "server/Crypto.h"

namespace plimsy {
namespace {

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// The key file the standalone server would make for this folder, so either can open it.
std::string LoadOrMakeKey(const std::string& dataDir) {
    std::error_code ec;
    if (std::filesystem::create_directories(dataDir, ec)) ::chmod(dataDir.c_str(), 0700);
    if (ec) throw std::runtime_error("cannot create the cloud folder " + dataDir + ": " + ec.message());
    const std::string path = dataDir + "/token-key";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        const std::string key = cloud::Crypto::Hex(cloud::Crypto::RandomBytes(32)) + "\n";
        const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                             ::fsync(fd) == 0;
        ::close(fd);
        if (!written) throw std::runtime_error("cannot write " + path);
    }
    // A key is 65 bytes; the cap only has to stop a link to an endless device.
    constexpr size_t kMaxKeyFileBytes = 4096;
    const auto read = AtomicFile::Read(path, kMaxKeyFileBytes);
    if (read.status != AtomicFile::ReadStatus::Ok)
        throw std::runtime_error("cannot read " + path + (read.error.empty() ? std::string() : ": " + read.error));
    std::string key = Trim(std::string(read.bytes.begin(), read.bytes.end()));
    if (key.size() < 32) throw std::runtime_error(path + " holds no usable key");
    return key;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

}  // namespace

InProcessTransport::InProcessTransport(std::shared_ptr<cloud::CloudBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) throw std::invalid_argument("InProcessTransport needs a backend");
}

std::shared_ptr<cloud::CloudBackend> InProcessTransport::OpenBackend(const std::string& dataDir,
                                                                     const std::string& tokenKey, bool testIdentity,
                                                                     bool rateLimits) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    cloud::StoreOptions store;
    store.dataDir = dataDir;
    cloud::BackendOptions options;
    options.tokenKey = tokenKey;
    options.testIdentity = testIdentity;
    if (!rateLimits) options.rates = cloud::RateOptions{0, 0, 0, 0, 0, 0};
    return std::make_shared<cloud::CloudBackend>(cloud::OpenStore(store), std::move(options));
}

std::shared_ptr<InProcessTransport> InProcessTransport::Open(const std::string& dataDir, bool* rebuilt) {
    const std::string key = LoadOrMakeKey(dataDir);
    if (rebuilt) *rebuilt = false;
    const std::filesystem::path database = std::filesystem::path(dataDir) / cloud::SqliteStore::kFileName;
    if (const auto damage = cloud::SqliteStore::Damage(database.string())) {
        // Left in place it would keep the game offline at every start; the device records are
        // the source of truth, and the next sync uploads them into the new store.
        std::string moveError;
        const auto kept = AtomicFile::MoveAside(database, &moveError);
        if (!kept)
            throw std::runtime_error("the cloud store " + database.string() + " is damaged (" + *damage + ") and " +
                                     moveError);
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = database;
            side += suffix;
            std::error_code ec;
            if (!std::filesystem::exists(side, ec)) continue;
            std::filesystem::path keptSide = *kept;
            keptSide += suffix;
            std::filesystem::rename(side, keptSide, ec);
            if (ec) std::filesystem::remove(side, ec);
        }
        Log::Error("The built-in cloud store is damaged (" + *damage + "); kept it as " + kept->filename().string() +
                   " and started a new one: the device record goes up at the next sync");
        if (rebuilt) *rebuilt = true;
    }
    cloud::StoreOptions store;
    store.dataDir = dataDir;
    cloud::BackendOptions options;
    options.tokenKey = key;
    // No provider SDK reaches a single-machine backend: its test identity service stands in,
    // as the providers' own test modes do.
    options.testIdentity = true;
    return std::make_shared<InProcessTransport>(
        std::make_shared<cloud::CloudBackend>(cloud::OpenStore(store), std::move(options)));
}

TransportReply InProcessTransport::Send(const std::string& method, const std::string& path,
                                        const std::string& authorization, const std::string& body) {
    cloud::CloudRequest request;
    request.method = method;
    // The HTTP server hands the backend a decoded path and query; so does this transport.
    const size_t mark = path.find('?');
    request.path = PercentDecode(path.substr(0, mark));
    if (mark != std::string::npos) {
        std::string_view rest = std::string_view(path).substr(mark + 1);
        while (!rest.empty()) {
            const size_t amp = rest.find('&');
            const std::string_view pair = rest.substr(0, amp);
            const size_t eq = pair.find('=');
            request.query.emplace_back(PercentDecode(pair.substr(0, eq)), eq == std::string_view::npos
                                                                              ? std::string()
                                                                              : PercentDecode(pair.substr(eq + 1)));
            if (amp == std::string_view::npos) break;
            rest.remove_prefix(amp + 1);
        }
    }
    request.authorization = authorization;
    request.body = body;
    request.remoteAddress = "in-process";
    const auto response = backend_->Handle(request);
    return TransportReply{response.status, response.body, {}};
}

}  // namespace plimsy
