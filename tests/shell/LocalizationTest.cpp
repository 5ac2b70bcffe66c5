// The localisation tables: start-up answered on the main thread, look-ups with arguments and
// the fallback locale, the choice of locale, month and weekday names, and the language of play
// taken from the tables at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "ShellTestUtil.h"
#include "platform/CrashReporter.h"
#include "platform/Log.h"
#include "shell/LocaleNames.h"
#include "shell/LocalizationTables.h"
#include "platform/Session.h"

namespace plimsy::testing {
namespace {

struct Env {
    std::map<std::string, std::string> vars;
    std::function<const char*(const char*)> Get() const {
        return [this](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    }
};

class Tables : public ShellTest {
protected:
    std::shared_ptr<LocalizationTables> Make(std::string folder = SourcePath("data/localization")) {
        LocalizationSettings s;
        s.folder = std::move(folder);
        s.store = [] { return &DeviceKeys::Get(); };
        s.forcedLocale = forced;
        s.getEnv = env.Get();
        s.loadOnThread = false;
        auto tables = std::make_shared<LocalizationTables>(Rt().MainThread(), s);
        Localization::Install(tables);
        return tables;
    }
    // A folder of tables written by the test.
    std::string Folder(const std::map<std::string, std::string>& files) {
        const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-tables" /
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
        return dir.string();
    }

    Env env;
    std::optional<std::string> forced;
};

class RecordingReporter : public ICrashReporter {
public:
    std::vector<std::string> reports;
    void RecordNonFatal(std::string_view m) override { reports.emplace_back(m); }
    void SetUserId(std::string_view) override {}
};

TEST_F(Tables, StartUpAnswersOnTheMainThreadAndEarlyRequestsWait) {
    auto tables = Make();
    std::string text = "none yet";
    tables->GetLocalizedString("", "MAIN_LEVEL", {"12"}, [&](const std::string& t) { text = t; });
    EXPECT_EQ(text, "none yet");  // asked before start-up ended
    EXPECT_FALSE(tables->InitializationOperation()->IsDone());
    app.Frame();  // the answer is drained at the start of the next frame
    EXPECT_TRUE(tables->InitializationOperation()->Succeeded());
    EXPECT_EQ(text, "Level 12");
    tables->GetLocalizedString("Game", "LEVEL_TITLE_CORE", {"3"}, [&](const std::string& t) { text = t; });
    EXPECT_EQ(text, "Level 3");  // ready: answered before the call returns
    ASSERT_EQ(tables->AvailableLocales().size(), 8u);
    EXPECT_EQ(tables->AvailableLocales()[1].code, "sv");
}

TEST_F(Tables, TheSelectedLocaleFallsBackToEnglishEntryByEntry) {
    auto tables = Make(Folder({{"locales.json", R"([{"code":"en","name":"English"},{"code":"sv","name":"Svenska"}])"},
                               {"en.json", R"({"UI":{"HELLO":"Hello {0}, {{friend}}","ONLY_EN":"English only"}})"},
                               {"sv.json", R"({"UI":{"HELLO":"Hej {0}, {{vän}}"}})"}}));
    tables->InitializationOperation();
    app.Frame();
    ASSERT_TRUE(tables->SetSelectedLocale("sv"));
    std::vector<std::string> got;
    for (const char* key : {"HELLO", "ONLY_EN", "MISSING"})
        tables->GetLocalizedString("", key, {"Ada"}, [&](const std::string& t) { got.push_back(t); });
    EXPECT_EQ(got, (std::vector<std::string>{"Hej Ada, {vän}", "English only", ""}));
    EXPECT_FALSE(tables->SetSelectedLocale("ja"));
    EXPECT_EQ(tables->SelectedLocale(), "sv");
}

TEST_F(Tables, TheLocaleComesFromTheCommandLineTheSavedChoiceOrTheSystem) {
    struct Case {
        std::optional<std::string> forced;
        std::string saved;
        std::string lang;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "", "de_DE.UTF-8", "de"},
        {std::nullopt, "", "nb_NO.UTF-8", "no"},  // Bokmal: the Norwegian tables
        {std::nullopt, "", "C.UTF-8", "en"},
        {std::nullopt, "", "ja_JP.UTF-8", "en"},
        {std::nullopt, "it", "de_DE.UTF-8", "it"},
        {"fr", "it", "de_DE.UTF-8", "fr"},
        {"xx", "", "es_ES", "es"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang + " " + c.saved);
        DeviceKeys::Get().DeleteKey(LocalizationTables::kLocaleKey);
        if (!c.saved.empty()) DeviceKeys::Get().SetString(LocalizationTables::kLocaleKey, c.saved);
        env.vars = {{"LANG", c.lang}};
        forced = c.forced;
        auto tables = Make();
        tables->InitializationOperation();
        app.Frame();
        EXPECT_EQ(tables->SelectedLocale(), c.expected);
    }
    env.vars = {{"LANG", "de_DE"}, {"LC_ALL", "sv_SE"}};
    EXPECT_EQ(LocalizationTables::SystemLocale(env.Get(), {"en", "sv", "de"}), "sv");
}

TEST_F(Tables, TheChosenLocaleIsKeptForTheNextRunAndTextsFollowIt) {
    auto tables = Make();
    tables->InitializationOperation();
    app.Frame();
    LocalizedString title("Game", "LEVEL_TITLE_CORE", {"5"});
    std::vector<std::string> heard;
    ScopedConnection c = title.Subscribe([&](const std::string& t) { heard.push_back(t); });
    ASSERT_TRUE(tables->SetSelectedLocale("de"));
    EXPECT_EQ(DeviceKeys::Get().GetString(LocalizationTables::kLocaleKey), "de");
    c.Disconnect();
    tables->SetSelectedLocale("fr");
    EXPECT_EQ(heard, (std::vector<std::string>{"Level 5", "Level 5"}));  // English, then German
    tables->SetSelectedLocale("sv");
    std::string now;
    LocalizedString("Game", "LEVEL_TITLE_CORE", {"5"}).Subscribe([&](const std::string& t) { now = t; });
    EXPECT_EQ(now, "Nivå 5");

    auto again = Make();
    again->InitializationOperation();
    app.Frame();
    EXPECT_EQ(again->SelectedLocale(), "sv");
}

TEST_F(Tables, LanguageMethodsTakesTheLanguageOfPlayAndLoadsTheTable) {
    env.vars = {{"LANG", "da_DK.UTF-8"}};
    auto tables = Make();
    LogCapture log;
    LanguageMethods::Init();
    EXPECT_FALSE(LanguageMethods::Instantiated());
    app.Frame();
    EXPECT_TRUE(LanguageMethods::Instantiated());
    EXPECT_EQ(LanguageMethods::SelectedLanguage(), LanguageCode::Danish);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Language methods instantiated"));
    EXPECT_FALSE(log.Contains("No text for"));  // "CATEGORY_0" is in the tables
    LanguageMethods::SetInstantiated(false);

    LanguageMethods::Init();  // the tables are ready: at once
    EXPECT_TRUE(LanguageMethods::Instantiated());
}

TEST_F(Tables, AFailedStartIsReportedAndStillCountsAsReady) {
    auto reporter = std::make_shared<RecordingReporter>();
    auto previous = CrashReporter::Install(reporter);
    auto tables = Make(Folder({{"locales.json", R"([{"code":"sv","name":"Svenska"}])"}, {"sv.json", "{}"}}));
    LanguageMethods::SetSelectedLanguage(LanguageCode::English);
    LogCapture log;
    LanguageMethods::Init();
    app.Frame();
    CrashReporter::Install(previous);
    EXPECT_TRUE(LanguageMethods::Instantiated());
    EXPECT_EQ(LanguageMethods::SelectedLanguage(), LanguageCode::English);
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].rfind("Languages failed initialize", 0), 0u);
    EXPECT_NE(reporter->reports[0].find("fallback locale"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Languages failed initialize"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Message: " + reporter->reports[0].substr(27)));
    std::string text = "unset";
    tables->GetLocalizedString("", "ANY", {}, [&](const std::string& t) { text = t; });
    EXPECT_EQ(text, "");

    // Without tables at all the start fails the same way.
    GameSession::Current().Remove<InstalledService<ILocalization>>();
    LanguageMethods::SetInstantiated(false);
    LanguageMethods::Init();
    EXPECT_TRUE(LanguageMethods::Instantiated());
}

// Tables whose start-up the test finishes by hand, recording what is asked of them.
class ScriptedTables : public ILocalization {
public:
    std::string locale = "en";
    std::vector<std::string> requests;
    std::shared_ptr<LocalizationInitOperation> op = std::make_shared<LocalizationInitOperation>();
    Signal<const std::string&> changed;

    std::shared_ptr<LocalizationInitOperation> InitializationOperation() override { return op; }
    std::vector<LocaleInfo> AvailableLocales() const override { return {}; }
    std::string SelectedLocale() const override { return locale; }
    bool SetSelectedLocale(std::string_view) override { return false; }
    Signal<const std::string&>& SelectedLocaleChanged() override { return changed; }
    void GetLocalizedString(std::string_view table, std::string_view key, std::vector<std::string>,
                            TextCallback onComplete) override {
        requests.push_back(std::string(table) + "/" + std::string(key));
        onComplete("");
    }
};

TEST_F(Tables, LanguageMethodsWaitsForTheStartAndAsksForTheFirstCategoryOnce) {
    struct Case {
        std::string locale;
        LanguageCode expected;
    };
    for (const Case& c : {Case{"no", LanguageCode::Norwegian}, Case{"nb", LanguageCode::English},
                          Case{"es-MX", LanguageCode::Spanish}}) {
        SCOPED_TRACE(c.locale);
        LanguageMethods::SetInstantiated(false);
        LanguageMethods::SetSelectedLanguage(LanguageCode::English);
        auto tables = std::make_shared<ScriptedTables>();
        tables->locale = c.locale;
        Localization::Install(tables);
        LanguageMethods::Init();
        EXPECT_FALSE(LanguageMethods::Instantiated());
        EXPECT_TRUE(tables->requests.empty());
        tables->op->Complete(true);
        EXPECT_TRUE(LanguageMethods::Instantiated());
        EXPECT_EQ(LanguageMethods::SelectedLanguage(), c.expected);
        EXPECT_EQ(tables->requests, std::vector<std::string>{"/CATEGORY_0"});
    }
}

// French sets "!", "?", ":" and ";" off with a narrow no-break space, so the mark never starts
// a line; and the game speaks to the player as "tu" throughout, never "vous".
TEST(FrenchTable, HighMarksKeepTheirNarrowSpaceAndThePlayerIsTu) {
    std::ifstream in(SourcePath("data/localization/fr.json"));
    const auto table = nlohmann::json::parse(in);
    const std::string narrow = "\u202f";
    const std::regex markup("<[^>]*>");
    const std::regex formal(R"(\b(vous|votre|vos)\b)", std::regex::icase);
    int checked = 0;
    for (const auto& [group, entries] : table.items()) {
        for (const auto& [key, value] : entries.items()) {
            const std::string text = std::regex_replace(value.get<std::string>(), markup, "");
            SCOPED_TRACE(group + "/" + key + ": " + text);
            EXPECT_FALSE(std::regex_search(text, formal));
            for (size_t i = 0; i < text.size(); ++i) {
                if (std::string_view("!?:;").find(text[i]) == std::string_view::npos) continue;
                ++checked;
                const bool spaced = i >= narrow.size() && text.compare(i - narrow.size(), narrow.size(), narrow) == 0;
                EXPECT_TRUE(spaced) << "mark at " << i;
            }
        }
    }
    EXPECT_GT(checked, 10);  // the table was read and has such marks
}

TEST(LocaleNames, MonthAndWeekdayNamesComeInTheLocalesOwnWords) {
    EXPECT_EQ(LocaleNames::MonthName(1, "sv"), "Januari");
    EXPECT_EQ(LocaleNames::MonthName(1, "sv", false), "januari");
    EXPECT_EQ(LocaleNames::MonthName(3, "de"), "März");
    EXPECT_EQ(LocaleNames::WeekdayName(1, "fr"), "Lundi");
    EXPECT_EQ(LocaleNames::WeekdayName(0, "en"), "Sunday");
    EXPECT_EQ(LocaleNames::ShortWeekdayName(6, "en"), "Sat");
    EXPECT_EQ(LocaleNames::MonthName(13, "en"), "");
    EXPECT_EQ(LocaleNames::LongDate(DateTime::FromParts(2027, 3, 14), "en"), "March 14, 2027");
}

}  // namespace
}  // namespace plimsy::testing
