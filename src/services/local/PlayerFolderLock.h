// One game at a time on a player folder: two processes on the same folder would each save over
// the other's progress, the last write winning. The lock is advisory (flock on a file in the
// folder), taken before any player file is read and held for the process's life; the system
// drops it when the process ends, however it ends, so a crash never leaves the folder locked.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plimsy {

class PlayerFolderLock {
public:
    static constexpr const char* kFileName = "plimsy.lock";

    // The lock on folder (created when missing), or nullopt with the reason in error: another
    // process holds it (the text names the folder and, when known, that process), or the
    // folder or its lock file cannot be opened.
    static std::optional<PlayerFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);

    PlayerFolderLock(PlayerFolderLock&& other) noexcept;
    PlayerFolderLock& operator=(PlayerFolderLock&& other) noexcept;
    PlayerFolderLock(const PlayerFolderLock&) = delete;
    PlayerFolderLock& operator=(const PlayerFolderLock&) = delete;
    ~PlayerFolderLock();

private:
    explicit PlayerFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace plimsy
