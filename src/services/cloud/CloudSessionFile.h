// The one secret the client keeps on the device: the refresh token of the signed-in account,
// with the account's id and the backend that issued it. The file is written owner-only (0600)
// and replaced atomically; ID tokens are kept in memory only. Nothing here is ever logged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "state/ICloudSync.h"

namespace plimsy {

struct StoredSession {
    std::string backend;  // ICloudTransport::Name of the issuer
    CloudAccount account;
    std::string refreshToken;
};

class CloudSessionFile {
public:
    // Far above any real session file.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    explicit CloudSessionFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    // None when there is no file or it cannot be read.
    std::optional<StoredSession> Read() const;

    // Read at start: a file that is there but holds no session is kept aside (never overwritten
    // by the next sign-in), with what could still be made out of it.
    struct Loaded {
        std::optional<StoredSession> session;
        bool unreadable = false;
        std::string problem;
        std::optional<std::string> keptAs;  // the file name it was kept under
        // From a damaged file, when they can still be read: a refresh token proves the account
        // again without its file; the account id alone signs nobody in.
        std::string salvagedRefreshToken;
        std::string salvagedUserId;
    };
    Loaded Load() const;
    // Empty on success, else why the file could not be written.
    std::string Write(const StoredSession& session) const;
    void Remove() const;

private:
    std::string path_;
};

}  // namespace plimsy
