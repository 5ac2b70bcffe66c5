// The shipped localisation tables (data/localization): locales.json lists the locales in the
// order the settings screen shows them, and <code>.json holds each locale's tables, table name
// to entry key to text with {0}-style arguments. Start-up reads the files off the main thread
// and answers on it; entries missing in the selected locale come from the fallback locale.
//
// The selected locale is, in order: the one asked for on the command line (this run only), the
// player's last choice (device key "selected_locale"), the system language (LC_ALL,
// LC_MESSAGES, LANG), the fallback locale. Locale texts name their language ("sv_SE.UTF-8" is
// "sv"), and Norwegian Bokmal and Nynorsk ("nb", "nn") count as Norwegian ("no").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Localization.h"
#include "platform/MainThread.h"

namespace plimsy {

class IKeyValueStore;

struct LocalizationSettings {
    std::string folder;  // holds locales.json and <code>.json
    // Keeps the player's choice (asked for when needed: start-up installs the device store
    // after the tables); empty or null: not kept.
    std::function<IKeyValueStore*()> store;
    std::optional<std::string> forcedLocale;         // --lang
    std::function<const char*(const char*)> getEnv;  // the process environment when empty
    std::string fallbackLocale = "en";
    bool loadOnThread = true;  // false: read at once, still answered on the main thread
};

class LocalizationTables final : public ILocalization {
public:
    static constexpr const char* kLocaleKey = "selected_locale";

    LocalizationTables(IMainThreadDispatcher& mainThread, LocalizationSettings settings);
    ~LocalizationTables() override;

    std::shared_ptr<LocalizationInitOperation> InitializationOperation() override;
    std::vector<LocaleInfo> AvailableLocales() const override;
    std::string SelectedLocale() const override;
    bool SetSelectedLocale(std::string_view code) override;
    Signal<const std::string&>& SelectedLocaleChanged() override { return localeChanged_; }
    void GetLocalizedString(std::string_view table, std::string_view key, std::vector<std::string> arguments,
                            TextCallback onComplete) override;

    // The entry now, for callers that know the tables are ready; nullopt when missing.
    std::optional<std::string> Lookup(std::string_view table, std::string_view key,
                                      const std::vector<std::string>& arguments = {}) const;

    // The system language (LC_ALL, LC_MESSAGES, LANG) as one of the codes, or nullopt.
    static std::optional<std::string> SystemLocale(const std::function<const char*(const char*)>& getEnv,
                                                   const std::vector<std::string>& codes);

    struct Loaded;  // what start-up read

private:
    struct Shared;
    void Finish(std::shared_ptr<Loaded> loaded);
    std::string ChooseLocale(const Loaded& loaded) const;

    IMainThreadDispatcher& mainThread_;
    LocalizationSettings settings_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<LocalizationInitOperation> init_;
    std::shared_ptr<Loaded> loaded_;
    std::string selected_;
    Signal<const std::string&> localeChanged_;
    struct Pending {
        std::string table, key;
        std::vector<std::string> arguments;
        TextCallback onComplete;
    };
    std::vector<Pending> pending_;
};

}  // namespace plimsy
