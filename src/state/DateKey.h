// The keys of the player record's per-day, per-month and per-pack maps. Day keys are ISO
// yyyy-MM-dd on every device: the record also lives in the cloud and is read back on other
// devices, so a key written in one regional format must be found under any other.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace plimsy {

// The key of the calendar day of date (its time of day is ignored).
inline std::string DateKey(DateTime date) { return date.ToIsoDate(); }

// The key of date's month: the day key of the first day of that month.
inline std::string MonthKey(DateTime date) { return DateKey(DateTime::FromParts(date.Year(), date.Month(), 1)); }

// A pack's id in decimal without leading zeros (pack 12 -> "12").
inline std::string PackKey(int32_t packId) { return std::to_string(packId); }

}  // namespace plimsy
