// The shell's data files given thousands of broken variants of the shipped ones: popup
// triggers, colour themes, the shop's gem packs, the test ads' settings and the localisation
// tables each either load or refuse with a one-line message, keeping their fallbacks; nothing
// escapes, crashes or hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/DataMutations.h"
#include "ShellTestUtil.h"
#include "economy/ItemCatalogue.h"
#include "shell/DarkModeController.h"
#include "shell/LocalizationTables.h"
#include "shell/PopupCatalogue.h"
#include "shell/ads/AdServices.h"
#include "shell/shop/ShopServices.h"

namespace plimsy::testing {
namespace {

TEST(ShellDataFuzzTest, PopupTriggersAndColourThemesRefuseBrokenFilesClearly) {
    MutationRun popups(0x9099, 2000);
    const size_t ran = popups.Each({ReadSeedFile(SourcePath("data/ui/popup_triggers.json"))}, [](const std::string& m) {
        PopupCatalogue catalogue;
        ExpectClearMessage([&] { return catalogue.LoadJson(m); }, m);
    });
    RecordProperty("popupCases", static_cast<int>(ran));

    MutationRun colours(0xC0105, 2000);
    colours.Each({ReadSeedFile(SourcePath("data/ui/dark_mode_colors.json"))}, [](const std::string& m) {
        DarkModeColors read, untouched;
        const auto error = DarkModeColors::FromJson(m, read);
        ExpectClearMessage([&] { return error; }, m);
        // A refused theme leaves what was there before.
        if (error) {
            EXPECT_EQ(read.colorsText.size(), untouched.colorsText.size());
        }
    });
}

TEST(ShellDataFuzzTest, ShopAndAdSettingsFallBackOnBrokenFiles) {
    const ItemCatalogue items = ItemCatalogue::Load(SourcePath("data/economy/items.json"));
    MutationRun shop(0x540, 2000);
    shop.Each({ReadSeedFile(SourcePath("data/economy/shop.json"))}, [&](const std::string& m) {
        ExpectClearMessage(
            [&]() -> std::optional<std::string> {
                for (const auto& pack : ShopServices::ParseGemPacks(m, items)) EXPECT_NE(pack.item, nullptr);
                return std::nullopt;
            },
            m);
    });
    MutationRun ads(0xAD5, 2000);
    ads.Each({ReadSeedFile(SourcePath("data/economy/ads.json"))}, [](const std::string& m) {
        ExpectClearMessage(
            [&]() -> std::optional<std::string> {
                const TestAdNetworkOptions options = AdServices::ParseOptions(m);
                EXPECT_GE(options.fillDelaySeconds, 0);
                EXPECT_GE(options.rewardedVideoSeconds, 0);
                return std::nullopt;
            },
            m);
    });
}

class LocalisationFuzzTest : public ShellTest {};

TEST_F(LocalisationFuzzTest, BrokenTablesLeaveTheirLanguageOutOrFailStartUpClearly) {
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-fuzz-tables";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string locales = ReadSeedFile(SourcePath("data/localization/locales.json"));
    const std::string english = ReadSeedFile(SourcePath("data/localization/en.json"));
    const std::string swedish = ReadSeedFile(SourcePath("data/localization/sv.json"));
    MutationRun run(0x10CA1, 1500);
    size_t turn = 0;
    run.Each({locales, english, swedish}, [&](const std::string& m) {
        const size_t which = turn++ % 3;
        std::ofstream(dir / "locales.json", std::ios::trunc) << (which == 0 ? m : locales);
        std::ofstream(dir / "en.json", std::ios::trunc) << (which == 1 ? m : english);
        std::ofstream(dir / "sv.json", std::ios::trunc) << (which == 2 ? m : swedish);
        ExpectClearMessage(
            [&]() -> std::optional<std::string> {
                LocalizationSettings s;
                s.folder = dir.string();
                s.forcedLocale = "sv";
                s.loadOnThread = false;
                LocalizationTables tables(Rt().MainThread(), s);
                const auto start = tables.InitializationOperation();
                app.Frame();  // start-up answers on the main thread
                EXPECT_TRUE(start->IsDone());
                for (const auto& locale : tables.AvailableLocales()) EXPECT_FALSE(locale.code.empty());
                return start->Succeeded() ? std::nullopt : std::optional<std::string>(start->ErrorMessage());
            },
            m);
    });
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace plimsy::testing
