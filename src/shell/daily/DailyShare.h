// The result of a finished day as a short text to share: the day, its levels and the win
// streak, in the player's language, and never a word of the levels.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace plimsy::DailyShare {

// The arguments of the "DAILY_SHARE_TEXT" entry: the long date in locale, the levels done, the
// stars, the win streak.
std::vector<std::string> ResultArguments(DateTime day, std::string_view locale);
// Puts the result on the clipboard once the entry arrives; onCopied gets the text.
void CopyResult(DateTime day, std::string_view locale, std::function<void(const std::string&)> onCopied = {});

}  // namespace plimsy::DailyShare
