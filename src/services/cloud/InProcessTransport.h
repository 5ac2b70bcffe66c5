// The backend library called directly: the same routes, limits and access rules as over HTTP,
// with no network. The default, so the whole account and cloud flow works on one machine.
#pragma once

#include <memory>
#include <string>

#include "ICloudTransport.h"

namespace plimsy::cloud {
class CloudBackend;
}

namespace plimsy {

class InProcessTransport final : public ICloudTransport {
public:
    // Shares a backend (tests run several clients on one).
    explicit InProcessTransport(std::shared_ptr<cloud::CloudBackend> backend);
    // A backend on its own SQLite store in dataDir, signing with dataDir/token-key (made once,
    // 0600). The folder is laid out as the standalone server's --data folder. Throws
    // std::runtime_error when the folder, key or store cannot be set up.
    // A damaged store is kept aside ("<file>.unreadable-<UTC time>", with its -wal and -shm)
    // and a new one made; rebuilt says so, since every account and session of the old one is
    // gone with it.
    static std::shared_ptr<InProcessTransport> Open(const std::string& dataDir, bool* rebuilt = nullptr);
    // A backend for tests and single-machine setups: the test identity service on, no rate
    // limits, a store in dataDir and the given key.
    static std::shared_ptr<cloud::CloudBackend> OpenBackend(const std::string& dataDir, const std::string& tokenKey,
                                                            bool testIdentity, bool rateLimits);

    TransportReply Send(const std::string& method, const std::string& path, const std::string& authorization,
                        const std::string& body) override;
    std::string Name() const override { return "in-process"; }
    cloud::CloudBackend& Backend() { return *backend_; }

private:
    std::shared_ptr<cloud::CloudBackend> backend_;
};

}  // namespace plimsy
