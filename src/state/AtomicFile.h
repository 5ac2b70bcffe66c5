// Whole-file reads and crash-safe replacement of the device files. A save never truncates the
// only copy: the new content goes to a temporary file beside the old one, is flushed to the
// disk, and then renamed over it, so after a crash either the old or the new file is there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plimsy {

class AtomicFile {
public:
    // Writes bytes to a temporary file in path's folder, fsyncs it, renames it over path and
    // fsyncs the folder. Returns an error text on failure; then path is as it was and no
    // temporary file is left behind.
    static std::optional<std::string> Write(const std::filesystem::path& path, std::span<const uint8_t> bytes);

    enum class ReadStatus { Ok, Missing, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::vector<uint8_t> bytes;
        std::string error;  // when Failed
    };
    static ReadResult Read(const std::filesystem::path& path);

    // Renames path to "<path>.unreadable-<UTC yyyyMMddTHHmmssZ>" (with "-2", "-3", ... if that
    // name is taken) so a file that cannot be read is kept for inspection, not overwritten.
    // Returns the new path, or nothing when the rename failed (errorOut says why).
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string* errorOut);
};

}  // namespace plimsy
