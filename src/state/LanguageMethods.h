// The language of play: the locale of the texts mapped to a LanguageCode, kept per game session
// for level selection, hints, notifications, analytics and the support e-mail.
#pragma once

#include <string_view>

#include "LevelGeneration/Types.h"

namespace plimsy {

class LanguageMethods {
public:
    // Tested in order on the start of the locale code: en, sv, fr, no, de, it, es, da;
    // anything else is English (so "nb" is English: only "no" means Norwegian).
    static LanguageCode GetLanguageCode(std::string_view locale);

    static LanguageCode SelectedLanguage();
    static bool Instantiated();
    // Called by the settings screen after it made locale the selected locale of the texts.
    static void ChangeLanguage(std::string_view locale);

    // Start-up: waits for the installed localisation tables (Localization::Get()) to finish
    // starting, at once when they already have. Success takes the selected locale's language
    // and asks once for "CATEGORY_0" so the string table is loaded; failure is reported and
    // keeps the language. Either way Instantiated becomes true. Without installed tables it
    // counts as a failed start.
    static void Init();

    // For start-up and tests: set the language of play directly, mark ready, or reset.
    static void SetSelectedLanguage(LanguageCode code);
    static void SetInstantiated(bool instantiated);
};

}  // namespace plimsy
