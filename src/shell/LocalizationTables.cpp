#include "shell/LocalizationTables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace plimsy {

// Table name to entry key to text, kept in file order for look-ups without a table.
using Table = std::map<std::string, std::string, std::less<>>;
struct LocaleTables {
    std::vector<std::pair<std::string, Table>> tables;
};

struct LocalizationTables::Loaded {
    bool succeeded = false;
    std::string error;
    std::vector<LocaleInfo> locales;
    std::map<std::string, LocaleTables, std::less<>> byLocale;
};

// Lives as long as the tables or a start-up thread still writing to it, whichever is longer.
struct LocalizationTables::Shared {
    std::mutex mutex;
    std::thread worker;
    bool alive = true;
    bool owed = false;  // the main thread was told an answer is coming and has not had it yet
};

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
    try {
        return ReadJsonFileText(path);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<std::string> ParseLocale(const std::string& text, LocaleTables& out) {
    const auto doc = TryParseJson(text);
    if (!doc || !doc->is_object()) return std::string("not a JSON object");
    try {
        JsonReader(*doc).Members([&](const std::string& name, const JsonReader& entries) {
            Table table;
            // An entry that is not a text is a translator's note or a placeholder: not shown.
            entries.Members([&](const std::string& key, const JsonReader& value) {
                if (value.Value().is_string()) table[key] = value.AsString();
            });
            out.tables.emplace_back(name, std::move(table));
        });
    } catch (const JsonError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

std::shared_ptr<LocalizationTables::Loaded> Load(const std::string& folder, const std::string& fallback) {
    auto loaded = std::make_shared<LocalizationTables::Loaded>();
    const std::string listPath = folder + "/locales.json";
    const auto list = ReadFile(listPath);
    if (!list) {
        loaded->error = listPath + " cannot be read";
        return loaded;
    }
    const auto doc = TryParseJson(*list);
    if (!doc || !doc->is_array()) {
        loaded->error = listPath + " is not a list of locales";
        return loaded;
    }
    JsonReader(*doc, "locales").Elements([&](const JsonReader& entry) {
        if (!entry.Value().is_object() || !entry.Value().contains("code") || !entry.Value()["code"].is_string()) return;
        const std::string code = entry.RequireString("code");
        std::string name = code;
        if (auto given = entry.Find("name"); given && given->Value().is_string()) name = given->AsString();
        const std::string path = folder + "/" + code + ".json";
        const auto text = ReadFile(path);
        LocaleTables tables;
        std::optional<std::string> problem = text ? ParseLocale(*text, tables)
                                                  : std::optional<std::string>("cannot be read");
        if (problem) {
            // One broken language must not take the others down; it is simply not offered.
            Log::Warning("Localisation table " + path + " left out: " + *problem);
            return;
        }
        loaded->locales.push_back({code, name});
        loaded->byLocale[code] = std::move(tables);
    });
    if (!loaded->byLocale.count(fallback)) {
        loaded->error = "the fallback locale " + DescribeJsonValue(fallback) + " has no usable table in " + folder;
        return loaded;
    }
    loaded->succeeded = true;
    return loaded;
}

const std::string* Find(const LocaleTables& locale, std::string_view table, std::string_view key) {
    for (const auto& [name, entries] : locale.tables) {
        if (!table.empty() && name != table) continue;
        if (auto it = entries.find(key); it != entries.end()) return &it->second;
    }
    return nullptr;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "sv_SE.UTF-8" -> "sv", "nb-NO" -> "no": the language part, Bokmal and Nynorsk as Norwegian.
std::string LanguagePart(std::string_view locale) {
    std::string v = Lower(std::string(locale));
    v = v.substr(0, v.find_first_of("_.@-"));
    return (v == "nb" || v == "nn") ? "no" : v;
}

}  // namespace

LocalizationTables::LocalizationTables(IMainThreadDispatcher& mainThread, LocalizationSettings settings)
    : mainThread_(mainThread), settings_(std::move(settings)), shared_(std::make_shared<Shared>()) {}

LocalizationTables::~LocalizationTables() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->alive = false;
    }
    if (shared_->worker.joinable()) shared_->worker.join();
    if (shared_->owed) mainThread_.Settle();
}

std::shared_ptr<LocalizationInitOperation> LocalizationTables::InitializationOperation() {
    if (init_) return init_;
    init_ = std::make_shared<LocalizationInitOperation>();
    auto load = [shared = shared_, dispatcher = &mainThread_, folder = settings_.folder,
                 fallback = settings_.fallbackLocale, self = this]() {
        auto loaded = Load(folder, fallback);
        std::lock_guard lock(shared->mutex);
        if (!shared->alive) return;
        std::weak_ptr<Shared> weak = shared;
        const bool owed = std::exchange(shared->owed, false);
        dispatcher->Post([weak, self, loaded] {
            auto s = weak.lock();
            if (!s) return;
            {
                std::lock_guard l(s->mutex);
                if (!s->alive) return;
            }
            self->Finish(loaded);
        });
        if (owed) dispatcher->Settle();
    };
    if (settings_.loadOnThread) {
        shared_->owed = true;
        mainThread_.Owe();
        shared_->worker = std::thread(load);
    } else {
        load();
    }
    return init_;
}

std::string LocalizationTables::ChooseLocale(const Loaded& loaded) const {
    std::vector<std::string> codes;
    for (const LocaleInfo& l : loaded.locales) codes.push_back(l.code);
    auto available = [&](const std::string& c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    if (settings_.forcedLocale) {
        const std::string forced = LanguagePart(*settings_.forcedLocale);
        if (available(forced)) return forced;
        Log::Warning("No texts for the language \"" + *settings_.forcedLocale +
                     "\"; using the saved or system language");
    }
    if (IKeyValueStore* store = settings_.store ? settings_.store() : nullptr; store && store->HasKey(kLocaleKey)) {
        const std::string saved = store->GetString(kLocaleKey);
        if (available(saved)) return saved;
    }
    if (auto system = SystemLocale(settings_.getEnv, codes)) return *system;
    return settings_.fallbackLocale;
}

void LocalizationTables::Finish(std::shared_ptr<Loaded> loaded) {
    if (loaded->succeeded) {
        loaded_ = std::move(loaded);
        selected_ = ChooseLocale(*loaded_);
    } else {
        Log::Error("Localisation tables failed to start: " + loaded->error);
    }
    const bool ok = loaded_ != nullptr;
    const std::string error = ok ? std::string() : loaded->error;
    auto pending = std::move(pending_);
    pending_.clear();
    for (Pending& p : pending) {
        const auto text = ok ? Lookup(p.table, p.key, p.arguments) : std::nullopt;
        if (p.onComplete) p.onComplete(text.value_or(std::string()));
    }
    init_->Complete(ok, error);
}

std::vector<LocaleInfo> LocalizationTables::AvailableLocales() const {
    return loaded_ ? loaded_->locales : std::vector<LocaleInfo>{};
}

std::string LocalizationTables::SelectedLocale() const {
    return selected_.empty() ? settings_.fallbackLocale : selected_;
}

bool LocalizationTables::SetSelectedLocale(std::string_view code) {
    if (!loaded_ || !loaded_->byLocale.count(code)) return false;
    if (selected_ == code) return true;
    selected_ = std::string(code);
    if (IKeyValueStore* store = settings_.store ? settings_.store() : nullptr) {
        store->SetString(kLocaleKey, selected_);
        if (auto error = store->Save()) Log::Warning("The chosen language could not be saved: " + *error);
    }
    localeChanged_.Invoke(selected_);
    return true;
}

std::optional<std::string> LocalizationTables::Lookup(std::string_view table, std::string_view key,
                                                      const std::vector<std::string>& arguments) const {
    if (!loaded_) return std::nullopt;
    const std::string* text = nullptr;
    if (auto it = loaded_->byLocale.find(SelectedLocale()); it != loaded_->byLocale.end())
        text = Find(it->second, table, key);
    if (!text)
        if (auto it = loaded_->byLocale.find(settings_.fallbackLocale); it != loaded_->byLocale.end())
            text = Find(it->second, table, key);
    if (!text) return std::nullopt;
    return Localization::Format(*text, arguments);
}

void LocalizationTables::GetLocalizedString(std::string_view table, std::string_view key,
                                            std::vector<std::string> arguments, TextCallback onComplete) {
    if (!init_ || !init_->IsDone()) {
        InitializationOperation();
        pending_.push_back({std::string(table), std::string(key), std::move(arguments), std::move(onComplete)});
        return;
    }
    auto text = Lookup(table, key, arguments);
    if (!text && loaded_) Log::Warning("No text for \"" + std::string(key) + "\" in \"" + SelectedLocale() + "\"");
    if (onComplete) onComplete(text.value_or(std::string()));
}

std::optional<std::string> LocalizationTables::SystemLocale(const std::function<const char*(const char*)>& getEnv,
                                                            const std::vector<std::string>& codes) {
    auto env = [&](const char* name) -> const char* { return getEnv ? getEnv(name) : std::getenv(name); };
    // The first variable that is set decides, as the C library does for messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(name);
        if (!value || !*value) continue;
        const std::string code = LanguagePart(value);
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) return code;
        return std::nullopt;  // set but not one of ours ("C", "ja_JP"): no system choice
    }
    return std::nullopt;
}

}  // namespace plimsy
