// The cloud document form of the player record (collection "users", one document per account).
//
// Keys are the record's field names exactly as spelled (also the lower-case "levels",
// "levelIdsPlayed", "endDate", "purchased", "badgeShown"); integers, booleans and strings as
// such, an absent text or record as null, lists as arrays, maps as nested objects. Date-times
// are texts "yyyy-MM-ddTHH:mm:ss.fffffff" with no zone suffix: the record's date-times carry no
// zone of their own (some are local, one is universal), so none is claimed; a trailing "Z" or
// fewer fraction digits are accepted on reading. The device-only LevelsToAnimate and a tile's
// position are neither written nor read; a tile read back sits at its x, y.
//
// Reading: a missing field keeps the new-record default, unknown fields are ignored, a null
// list or map reads as empty, a null text inside a list as "". A field of the wrong type, an
// integer outside 32 bits, a date-time that does not parse, or a Version that is not a
// non-negative integer throws DataError naming the field's path.
#pragma once

#include <string>
#include <string_view>

#include "LevelGeneration/DataError.h"
#include "UserState.h"

namespace plimsy {

// indent < 0 writes one line.
std::string UserStateToDocument(const UserState& state, int indent = -1);
UserState UserStateFromDocument(std::string_view jsonText);

}  // namespace plimsy
