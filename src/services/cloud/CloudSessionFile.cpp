#include "CloudSessionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "state/AtomicFile.h"

namespace plimsy {

std::optional<StoredSession> CloudSessionFile::Read() const {
    // A session is a few hundred bytes; the cap only has to stop a link to an endless device.
    const auto read = AtomicFile::Read(path_, kMaxFileBytes);
    if (read.status != AtomicFile::ReadStatus::Ok) {
        if (read.status == AtomicFile::ReadStatus::Failed)
            Log::Error("Could not read " + std::filesystem::path(path_).filename().string() + " (" + read.error +
                       ")" + (read.notAFile ? "; left it where it is, unused" : ""));
        return std::nullopt;
    }
    const auto json = TryParseJson(std::string(read.bytes.begin(), read.bytes.end())).value_or(nlohmann::json());
    if (!json.is_object()) return std::nullopt;
    try {
        StoredSession session;
        session.backend = json.at("backend").get<std::string>();
        session.refreshToken = json.at("refreshToken").get<std::string>();
        session.account.userId = json.at("uid").get<std::string>();
        session.account.displayName = json.value("displayName", std::string());
        session.account.creationTimestampMs = json.value("createdAt", int64_t{0});
        session.account.anonymous = json.value("anonymous", true);
        // Kept so a restart shows the linked identities before the backend is asked again
        // (or while it cannot be reached); files written before carry none.
        if (const auto providers = json.find("providers"); providers != json.end() && providers->is_array())
            for (const auto& provider : *providers)
                if (provider.is_string()) session.account.providers.push_back(provider.get<std::string>());
        if (session.refreshToken.empty() || session.account.userId.empty()) return std::nullopt;
        return session;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string CloudSessionFile::Write(const StoredSession& session) const {
    const nlohmann::json json = {{"backend", session.backend},
                                 {"uid", session.account.userId},
                                 {"displayName", session.account.displayName},
                                 {"createdAt", session.account.creationTimestampMs},
                                 {"anonymous", session.account.anonymous},
                                 {"providers", session.account.providers},
                                 {"refreshToken", session.refreshToken}};
    const std::string text = json.dump() + "\n";
    const std::string temp = path_ + ".tmp";
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    ::unlink(temp.c_str());
    // Created owner-only, so the token is never readable by others, not even briefly.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("cannot create the session file: ") + std::strerror(errno);
    ::fchmod(fd, 0600);
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot write the session file: " + why;
    }
    return {};
}

void CloudSessionFile::Remove() const { ::unlink(path_.c_str()); }

}  // namespace plimsy
