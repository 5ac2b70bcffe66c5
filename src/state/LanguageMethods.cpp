#include "LanguageMethods.h"

#include <array>
#include <atomic>
#include <string>
#include <utility>

#include "platform/CrashReporter.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

// Read by the cloud worker's reports too, so both are atomic.
struct LanguageState {
    std::atomic<LanguageCode> selected{LanguageCode::English};
    std::atomic<bool> instantiated{false};
};

LanguageState& State() { return GameSession::Current().Get<LanguageState>(); }

constexpr std::array<std::pair<std::string_view, LanguageCode>, 8> kPrefixes = {{
    {"en", LanguageCode::English},
    {"sv", LanguageCode::Swedish},
    {"fr", LanguageCode::French},
    {"no", LanguageCode::Norwegian},
    {"de", LanguageCode::German},
    {"it", LanguageCode::Italian},
    {"es", LanguageCode::Spanish},
    {"da", LanguageCode::Danish},
}};

}  // namespace

LanguageCode LanguageMethods::GetLanguageCode(std::string_view locale) {
    for (const auto& [prefix, code] : kPrefixes)
        if (locale.substr(0, prefix.size()) == prefix) return code;
    return LanguageCode::English;
}

LanguageCode LanguageMethods::SelectedLanguage() { return State().selected.load(); }
bool LanguageMethods::Instantiated() { return State().instantiated.load(); }
void LanguageMethods::ChangeLanguage(std::string_view locale) { State().selected = GetLanguageCode(locale); }
void LanguageMethods::Init() {
    ILocalization* tables = Localization::Get();
    auto finished = [](bool succeeded, const std::string& message) {
        if (!succeeded) {
            CrashReporter::Report("Languages failed initialize" + message);
            Log::Error("Languages failed initialize");
            Log::Error("Message: " + message);
        } else if (ILocalization* t = Localization::Get()) {
            State().selected = GetLanguageCode(t->SelectedLocale());
            Log::Info("Language methods instantiated");
            // Loads the string table ahead of the first screen that needs it.
            t->GetLocalizedString("", "CATEGORY_" + std::to_string(0), {}, [](const std::string&) {});
        }
        State().instantiated = true;
    };
    if (!tables) {
        finished(false, "no localisation tables installed");
        return;
    }
    tables->InitializationOperation()->WhenDone(
        [finished](const LocalizationInitOperation& op) { finished(op.Succeeded(), op.ErrorMessage()); });
}

void LanguageMethods::SetSelectedLanguage(LanguageCode code) { State().selected = code; }
void LanguageMethods::SetInstantiated(bool instantiated) { State().instantiated = instantiated; }

}  // namespace plimsy
