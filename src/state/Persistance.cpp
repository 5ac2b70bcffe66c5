#include "Persistance.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "AtomicFile.h"
#include "platform/Log.h"

namespace plimsy {

std::optional<std::string> Persistance::Write(RecordType type, const std::vector<uint8_t>& bytes) const {
    auto error = AtomicFile::Write(PathOf(type), bytes);
    if (error) Log::Error("Could not save " + RecordFile::FileName(type) + ": " + *error);
    return error;
}

std::optional<std::string> Persistance::WriteDataToFile(const UserState& dataToStore) const {
    return Write(RecordType::UserState, RecordFile::Encode(dataToStore));
}

std::optional<std::string> Persistance::WriteDataToFile(const LocalUserState& dataToStore) const {
    return Write(RecordType::LocalUserState, RecordFile::Encode(dataToStore));
}

template <class T>
LoadResult<T> Persistance::Load() const {
    constexpr RecordType type = RecordTypeOf<T>::value;
    const auto path = PathOf(type);
    LoadResult<T> result;

    auto read = AtomicFile::Read(path);
    if (read.status == AtomicFile::ReadStatus::Missing) return result;
    if (read.status == AtomicFile::ReadStatus::Ok) {
        try {
            AnyRecord record = RecordFile::Decode(read.bytes);
            if (auto* wanted = std::get_if<T>(&record)) {
                result.record = std::move(*wanted);
                result.outcome = LoadOutcome::Read;
                return result;
            }
            result.problem = "holds a " + std::string(RecordFile::TypeName(RecordFile::TypeOf(record))) +
                             " record, not a " + std::string(RecordFile::TypeName(type));
        } catch (const DataError& e) {
            result.problem = e.what();
        }
    } else {
        result.problem = read.error;
    }

    result.outcome = LoadOutcome::Unreadable;
    if (read.notAFile) {
        // Nothing to keep: moving a pipe or a device aside would only hide what is there.
        Log::Error("Could not read " + path.filename().string() + " (" + result.problem +
                   "); left it where it is, unused, and started a new record");
        return result;
    }
    std::string moveError;
    result.keptAs = AtomicFile::MoveAside(path, &moveError);
    if (result.keptAs)
        Log::Error("Could not read " + path.filename().string() + " (" + result.problem + "); kept it as " +
                   result.keptAs->filename().string() + " and started a new record");
    else
        Log::Error("Could not read " + path.filename().string() + " (" + result.problem + "); started a new record; " +
                   moveError);
    return result;
}

template <class T>
std::optional<std::string> Persistance::DeleteData() const {
    const auto path = PathOf(RecordTypeOf<T>::value);
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return std::nullopt;
    std::string error = "Could not delete " + path.filename().string() + ": " + std::strerror(errno);
    Log::Error(error);
    return error;
}

template LoadResult<UserState> Persistance::Load<UserState>() const;
template LoadResult<LocalUserState> Persistance::Load<LocalUserState>() const;
template std::optional<std::string> Persistance::DeleteData<UserState>() const;
template std::optional<std::string> Persistance::DeleteData<LocalUserState>() const;

}  // namespace plimsy
