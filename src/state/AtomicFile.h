// Whole-file reads and crash-safe replacement of the device files. A save never truncates the
// only copy: the new content goes to a temporary file beside the old one, is flushed to the
// disk, and then renamed over it, so after a crash either the old or the new file is there.
#pragma once

#include <cstddef>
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

    // The largest player file read: real records are a few hundred kilobytes at most, so a
    // file past this is damaged or hostile, and reading it whole could exhaust the memory.
    static constexpr size_t kMaxReadBytes = size_t{16} << 20;

    enum class ReadStatus { Ok, Missing, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::vector<uint8_t> bytes;
        std::string error;  // when Failed
        // Failed because the path (links followed) is no regular file: a pipe, a device or a
        // folder. There is no content to keep aside, so it is left where it is.
        bool notAFile = false;
    };
    // Never blocks at the open (a pipe with no writer) and never reads more than maxBytes (a
    // link to an endless device): anything but a regular file, or a larger one, is Failed.
    static ReadResult Read(const std::filesystem::path& path, size_t maxBytes = kMaxReadBytes);

    // Renames path to "<path>.unreadable-<UTC yyyyMMddTHHmmssZ>" (with "-2", "-3", ... if that
    // name is taken) so a file that cannot be read is kept for inspection, not overwritten.
    // Returns the new path, or nothing when the rename failed (errorOut says why).
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string* errorOut);
};

}  // namespace plimsy
