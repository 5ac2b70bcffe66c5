#include "shell/daily/DailyShare.h"

#include <vector>

#include "modes/DailyProgress.h"
#include "modes/GameMethods.h"
#include "platform/Clipboard.h"
#include "platform/Localization.h"
#include "shell/LocaleNames.h"
#include "state/UserMethods.h"

namespace plimsy::DailyShare {

std::string Duration(double seconds) {
    // Whole seconds: a fraction would read as precision the timer does not have.
    const auto total = seconds > 0 ? static_cast<int64_t>(seconds + 0.5) : int64_t{0};
    const int64_t h = total / 3600;
    const int64_t m = total / 60 % 60;
    const int64_t s = total % 60;
    auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return h > 0 ? std::to_string(h) + ":" + two(m) + ":" + two(s) : std::to_string(m) + ":" + two(s);
}

std::vector<std::string> ResultArguments(DateTime day, std::string_view locale) {
    const UserState& user = UserMethods::Instance().State();
    const int32_t levels = std::min(DailyProgress::LevelsCompleted(user, day), GameMethods::DAILY_CHALLENGE_LEVELS);
    std::string stars;
    for (int32_t i = 0; i < GameMethods::DAILY_CHALLENGE_LEVELS; ++i) stars += i < levels ? "\u2605" : "\u2606";
    const GameState* record = user.GetDailyState(day);
    return {LocaleNames::LongDate(day, locale),
            std::to_string(levels) + "/" + std::to_string(GameMethods::DAILY_CHALLENGE_LEVELS),
            stars,
            std::to_string(user.WinStreak),
            Duration(record ? record->DailySeconds : 0),
            std::to_string(record ? record->DailyHints : 0)};
}

void CopyResult(DateTime day, std::string_view locale, std::function<void(const std::string&)> onCopied) {
    std::vector<std::string> arguments = ResultArguments(day, locale);
    auto copy = [onCopied](const std::string& text) {
        Clipboard::Get().SetText(text);
        if (onCopied) onCopied(text);
    };
    ILocalization* tables = Localization::Get();
    if (!tables) {
        copy(arguments[0] + ": " + arguments[1] + " " + arguments[2]);
        return;
    }
    // Once: a later change of language must not overwrite the clipboard.
    auto done = std::make_shared<bool>(false);
    tables->GetLocalizedString("", "DAILY_SHARE_TEXT", std::move(arguments), [copy, done](const std::string& text) {
        if (*done) return;
        *done = true;
        copy(text);
    });
}

}  // namespace plimsy::DailyShare
