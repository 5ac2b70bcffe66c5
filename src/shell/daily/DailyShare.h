// The result of a finished day as a short text to share: the day, its levels, the win streak,
// the time taken and the hints used, in the player's language, and never a word of the levels.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace plimsy::DailyShare {

// Game time as m:ss, or h:mm:ss from an hour on; digits and colons read the same in every language.
std::string Duration(double seconds);
// The arguments of the "DAILY_SHARE_TEXT" entry: the long date in locale, the levels done, the
// stars, the win streak, the day's level time and the hints used on it.
std::vector<std::string> ResultArguments(DateTime day, std::string_view locale);
// Puts the result on the clipboard once the entry arrives; onCopied gets the text.
void CopyResult(DateTime day, std::string_view locale, std::function<void(const std::string&)> onCopied = {});

}  // namespace plimsy::DailyShare
