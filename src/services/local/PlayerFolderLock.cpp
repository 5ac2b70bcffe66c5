#include "services/local/PlayerFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace plimsy {

std::optional<PlayerFolderLock> PlayerFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        // The holder wrote its process number when it took the lock.
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (why != EWOULDBLOCK) {
            error = "cannot lock " + file.string() + ": " + std::strerror(why);
            return std::nullopt;
        }
        std::string holder(text, n > 0 ? static_cast<size_t>(n) : 0);
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        error = "the player folder " + folder.string() + " is in use by another plimsy" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                ": close that one first, or start this one with another --user-dir";
        return std::nullopt;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return PlayerFolderLock(fd);
}

PlayerFolderLock::PlayerFolderLock(PlayerFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

PlayerFolderLock& PlayerFolderLock::operator=(PlayerFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Closing the descriptor releases the lock; the file stays, so the next game finds the same one.
PlayerFolderLock::~PlayerFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace plimsy
