#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/DateTime.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

std::string ErrnoText(const std::string& what, int err) { return what + ": " + std::strerror(err); }

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes the rename itself durable. Some file systems refuse fsync on a folder; the new file
// is in place by then, so that is worth a warning, not a failed save.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Log::Warning(ErrnoText("cannot open folder " + folder.string() + " to sync it", errno));
        return;
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        Log::Warning(ErrnoText("cannot sync folder " + folder.string(), errno));
    ::close(fd);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> AtomicFile::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::string tmpName = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpName.data());
    if (fd < 0) return ErrnoText("cannot create a temporary file beside " + path.string(), errno);

    auto fail = [&](const std::string& what) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmpName.c_str());
        return std::optional<std::string>(ErrnoText(what, err));
    };
    if (!WriteAll(fd, bytes)) return fail("cannot write " + tmpName);
    if (::fsync(fd) != 0) return fail("cannot flush " + tmpName);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        return ErrnoText("cannot close " + tmpName, err);
    }
    if (::rename(tmpName.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        return ErrnoText("cannot replace " + path.string(), err);
    }
    SyncFolder(FolderOf(path));
    return std::nullopt;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& path, size_t maxBytes) {
    ReadResult result;
    auto fail = [&](std::string error, bool notAFile = false) {
        result.status = ReadStatus::Failed;
        result.error = std::move(error);
        result.notAFile = notAFile;
        result.bytes.clear();
        return result;
    };
    // Non-blocking so a pipe put in the file's place cannot stall the open; the type is checked
    // on the descriptor itself, after links, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        return fail(ErrnoText("cannot open", errno));
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(ErrnoText("cannot inspect", errno));
    if (S_ISDIR(info.st_mode)) return fail("is a folder, not a file", true);
    if (S_ISFIFO(info.st_mode)) return fail("is a pipe, not a file", true);
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return fail("is a device, not a file", true);
    if (!S_ISREG(info.st_mode)) return fail("is not a regular file", true);
    const auto tooLarge = [&] {
        return fail("larger than " + std::to_string(maxBytes) + " bytes, far past any real record");
    };
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    result.bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ErrnoText("cannot read", errno));
        }
        // The file may grow while it is read.
        if (result.bytes.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
        result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    }
    result.status = ReadStatus::Ok;
    return result;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path, std::string* errorOut) {
    const DateTime now = Clock::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    const std::string base = path.string() + ".unreadable-" + stamp;
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        if (errorOut) *errorOut = ErrnoText("cannot move " + path.string() + " aside", errno);
        return std::nullopt;
    }
    SyncFolder(FolderOf(path));
    return target;
}

}  // namespace plimsy
