// nlohmann forms of the player records, for the cloud client and the device files. Include
// only from .cpp files: the JSON header is heavy.
//
// The device form is the cloud document plus the device-only fields: "LevelsToAnimate" in
// every GameState and "position" {"x", "y"} in every tile. LocalUserState has only a device
// form: "Version", "BlacklistWords", "FinishTimesPrevLevels". Reading rules as in
// UserStateDocument.h; a device-form tile without "position" sits at its x, y.
#pragma once

#include <nlohmann/json.hpp>

#include "LocalUserState.h"
#include "UserState.h"

namespace plimsy {

nlohmann::json UserStateToDocumentValue(const UserState& state);
UserState UserStateFromDocumentValue(const nlohmann::json& document);

nlohmann::json UserStateToDeviceValue(const UserState& state);
UserState UserStateFromDeviceValue(const nlohmann::json& value);

nlohmann::json LocalUserStateToValue(const LocalUserState& state);
LocalUserState LocalUserStateFromValue(const nlohmann::json& value);

}  // namespace plimsy
