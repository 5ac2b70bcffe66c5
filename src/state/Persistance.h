// The device copies of the player records, one file per record type in the persistent data
// folder (RecordFile.h). Nothing else in the game touches these files.
//
// A save replaces the file atomically (AtomicFile.h), so a crash or a full disk never costs
// the previous copy, and a failed save leaves the caller's record as it was. A file that
// exists but cannot be read is never overwritten in place: it is logged, kept aside under
// "<file>.unreadable-<UTC time>" and a new record is used, as after a first start. Something
// that is no regular file (a pipe, a device, a folder) is logged and left where it is, unused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "LocalUserState.h"
#include "RecordFile.h"
#include "UserState.h"

namespace plimsy {

enum class LoadOutcome {
    Read,        // the file's record
    Missing,     // no file: a new record
    Unreadable,  // a bad file, kept aside: a new record
};

template <class T>
struct LoadResult {
    T record;
    LoadOutcome outcome = LoadOutcome::Missing;
    std::string problem;                          // why the file was unreadable
    std::optional<std::filesystem::path> keptAs;  // where it was kept (none: not a file, or the move failed)
};

class Persistance {
public:
    explicit Persistance(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path PathOf(RecordType type) const { return folder_ / RecordFile::FileName(type); }

    // Nothing on success; the error text (also logged) when the file could not be replaced.
    std::optional<std::string> WriteDataToFile(const UserState& dataToStore) const;
    std::optional<std::string> WriteDataToFile(const LocalUserState& dataToStore) const;

    // The stored record, or a new one when there is none or it cannot be read.
    template <class T>
    T GetData() const {
        return Load<T>().record;
    }
    // GetData with the story of how the record was obtained.
    template <class T>
    LoadResult<T> Load() const;

    // Removes the type's file; a missing file is not an error. Returns the error text (also
    // logged) when removing failed.
    template <class T>
    std::optional<std::string> DeleteData() const;

private:
    std::optional<std::string> Write(RecordType type, const std::vector<uint8_t>& bytes) const;

    std::filesystem::path folder_;
};

extern template LoadResult<UserState> Persistance::Load<UserState>() const;
extern template LoadResult<LocalUserState> Persistance::Load<LocalUserState>() const;
extern template std::optional<std::string> Persistance::DeleteData<UserState>() const;
extern template std::optional<std::string> Persistance::DeleteData<LocalUserState>() const;

}  // namespace plimsy
