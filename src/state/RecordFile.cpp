#include "RecordFile.h"

#include <nlohmann/json.hpp>

#include "DeviceFileEnvelope.h"
#include "UserStateDocumentDetail.h"
#include "platform/JsonReader.h"

namespace plimsy {
namespace {

using nlohmann::json;

constexpr const char* kTypeKey = "$type";

std::vector<uint8_t> Seal(json value, RecordType type) {
    value[kTypeKey] = std::string(RecordFile::TypeName(type));
    const std::vector<uint8_t> payload = json::to_cbor(value);
    return DeviceFileEnvelope::Wrap(payload);
}

}  // namespace

std::string_view RecordFile::TypeName(RecordType type) {
    return type == RecordType::UserState ? "UserState" : "LocalUserState";
}

std::string RecordFile::FileName(RecordType type) {
    return type == RecordType::UserState ? "userstate.compressed" : "localuserstate.compressed";
}

std::vector<uint8_t> RecordFile::Encode(const UserState& state) {
    return Seal(UserStateToDeviceValue(state), RecordType::UserState);
}

std::vector<uint8_t> RecordFile::Encode(const LocalUserState& state) {
    return Seal(LocalUserStateToValue(state), RecordType::LocalUserState);
}

AnyRecord RecordFile::Decode(std::span<const uint8_t> file) {
    const std::span<const uint8_t> payload = DeviceFileEnvelope::Unwrap(file);
    json value;
    try {
        value = ParseCbor(payload);
    } catch (const JsonError& e) {
        throw DataError(std::string("content is not valid CBOR: ") + e.what());
    }
    auto type = value.is_object() ? value.find(kTypeKey) : value.end();
    if (!value.is_object() || type == value.end() || !type->is_string())
        throw DataError("not a player record (no record type)");
    const auto& name = type->get_ref<const std::string&>();
    if (name == TypeName(RecordType::UserState)) return UserStateFromDeviceValue(value);
    if (name == TypeName(RecordType::LocalUserState)) return LocalUserStateFromValue(value);
    throw DataError("not a player record (holds " + DescribeJsonValue(name) + ")");
}

RecordType RecordFile::TypeOf(const AnyRecord& record) {
    return std::holds_alternative<UserState>(record) ? RecordType::UserState : RecordType::LocalUserState;
}

std::string RecordFile::ToJsonText(const AnyRecord& record, int indent) {
    const json value = std::holds_alternative<UserState>(record)
                           ? UserStateToDeviceValue(std::get<UserState>(record))
                           : LocalUserStateToValue(std::get<LocalUserState>(record));
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace plimsy
