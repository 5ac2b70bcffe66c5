// The device file form of the player records: the whole record, device-only fields included,
// as CBOR inside the checked envelope (DeviceFileEnvelope.h). The CBOR map is the record's
// device form (UserStateDocumentDetail.h) plus "$type" naming the record type, so a file tells
// which record it holds. Later builds read older files: fields a file lacks keep their
// defaults and fields it has that a build does not know are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "LocalUserState.h"
#include "UserState.h"

namespace plimsy {

enum class RecordType { UserState, LocalUserState };

template <class T>
struct RecordTypeOf;
template <>
struct RecordTypeOf<UserState> {
    static constexpr RecordType value = RecordType::UserState;
};
template <>
struct RecordTypeOf<LocalUserState> {
    static constexpr RecordType value = RecordType::LocalUserState;
};

using AnyRecord = std::variant<UserState, LocalUserState>;

class RecordFile {
public:
    // "UserState", "LocalUserState".
    static std::string_view TypeName(RecordType type);
    // The type's name lower-cased + ".compressed" (the name is historical; the content is not
    // compressed).
    static std::string FileName(RecordType type);

    static std::vector<uint8_t> Encode(const UserState& state);
    static std::vector<uint8_t> Encode(const LocalUserState& state);
    // DataError naming the problem: a bad envelope or checksum, content that is not CBOR, not
    // a player record, or a record with a field of the wrong type.
    static AnyRecord Decode(std::span<const uint8_t> file);
    static RecordType TypeOf(const AnyRecord& record);

    // The record as JSON text: its cloud form plus the device-only fields.
    static std::string ToJsonText(const AnyRecord& record, int indent = 2);
};

}  // namespace plimsy
