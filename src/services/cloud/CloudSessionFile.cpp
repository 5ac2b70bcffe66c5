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

namespace {

// The session in a file's text, or why there is none.
std::optional<StoredSession> ParseSession(const std::string& text, std::string& problem) {
    const auto json = TryParseJson(text).value_or(nlohmann::json());
    if (!json.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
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
        if (session.refreshToken.empty() || session.account.userId.empty()) {
            problem = "no account or refresh token";
            return std::nullopt;
        }
        return session;
    } catch (const nlohmann::json::exception&) {
        problem = "a field is missing or of the wrong type";
        return std::nullopt;
    }
}

// A string member found in text that may be torn or damaged elsewhere.
std::string FindStringMember(const std::string& text, const std::string& key) {
    static const std::string kTokenChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    const std::string quoted = "\"" + key + "\"";
    for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
        size_t i = at + quoted.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == ':')) ++i;
        if (i >= text.size() || text[i] != '"') continue;
        const size_t start = i + 1;
        const size_t end = text.find_first_not_of(kTokenChars, start);
        if (end == std::string::npos || text[end] != '"' || end == start) continue;
        return text.substr(start, end - start);
    }
    return {};
}

}  // namespace

std::optional<StoredSession> CloudSessionFile::Read() const {
    // A session is a few hundred bytes; the cap only has to stop a link to an endless device.
    const auto read = AtomicFile::Read(path_, kMaxFileBytes);
    if (read.status != AtomicFile::ReadStatus::Ok) {
        if (read.status == AtomicFile::ReadStatus::Failed)
            Log::Error("Could not read " + std::filesystem::path(path_).filename().string() + " (" + read.error + ")" +
                       (read.notAFile ? "; left it where it is, unused" : ""));
        return std::nullopt;
    }
    std::string problem;
    return ParseSession(std::string(read.bytes.begin(), read.bytes.end()), problem);
}

CloudSessionFile::Loaded CloudSessionFile::Load() const {
    Loaded loaded;
    const auto read = AtomicFile::Read(path_, kMaxFileBytes);
    if (read.status == AtomicFile::ReadStatus::Missing) return loaded;
    const std::string name = std::filesystem::path(path_).filename().string();
    if (read.status == AtomicFile::ReadStatus::Failed && read.notAFile) {
        Log::Error("Could not read " + name + " (" + read.error + "); left it where it is, unused");
        return loaded;
    }
    const std::string text(read.bytes.begin(), read.bytes.end());
    if (read.status == AtomicFile::ReadStatus::Ok) {
        loaded.session = ParseSession(text, loaded.problem);
        if (loaded.session) return loaded;
    } else {
        loaded.problem = read.error;
    }
    loaded.unreadable = true;
    loaded.salvagedRefreshToken = FindStringMember(text, "refreshToken");
    loaded.salvagedUserId = FindStringMember(text, "uid");
    std::string moveError;
    if (auto kept = AtomicFile::MoveAside(path_, &moveError)) {
        loaded.keptAs = kept->filename().string();
    } else {
        // Left in place, the next sign-in's write replaces it: say so rather than hide it.
        Log::Error(moveError);
    }
    return loaded;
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
