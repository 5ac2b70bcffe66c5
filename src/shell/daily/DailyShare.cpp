#include "shell/daily/DailyShare.h"

#include <vector>

#include "modes/DailyProgress.h"
#include "modes/GameMethods.h"
#include "platform/Clipboard.h"
#include "platform/Localization.h"
#include "shell/LocaleNames.h"
#include "state/UserMethods.h"

namespace plimsy::DailyShare {

std::vector<std::string> ResultArguments(DateTime day, std::string_view locale) {
    const UserState& user = UserMethods::Instance().State();
    const int32_t levels = std::min(DailyProgress::LevelsCompleted(user, day), GameMethods::DAILY_CHALLENGE_LEVELS);
    std::string stars;
    for (int32_t i = 0; i < GameMethods::DAILY_CHALLENGE_LEVELS; ++i) stars += i < levels ? "\u2605" : "\u2606";
    return {LocaleNames::LongDate(day, locale),
            std::to_string(levels) + "/" + std::to_string(GameMethods::DAILY_CHALLENGE_LEVELS), stars,
            std::to_string(user.WinStreak)};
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
