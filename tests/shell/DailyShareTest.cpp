// The shared result of a finished day, in the shipped tables: what the level timer and the hints
// of the day's levels leave in the day record must reach the text, and nothing of the levels.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"
#include "modes/DailyGameMode.h"
#include "modes/GameMethods.h"
#include "platform/Clipboard.h"
#include "shell/LocalizationTables.h"
#include "shell/daily/DailyShare.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "state/UserMethods.h"

namespace plimsy::testing {
namespace {

class DailyShareTest : public ShellTest {
protected:
    void Install(const std::string& locale) {
        LocalizationSettings s;
        s.folder = SourcePath("data/localization");
        s.store = [] { return &DeviceKeys::Get(); };
        s.forcedLocale = locale;
        s.loadOnThread = false;
        Localization::Install(std::make_shared<LocalizationTables>(Rt().MainThread(), s));
    }

    // Plays the day's three levels as the level controller reports them: one hint (a start tile
    // and the tile it goes on to) in the first, and 70 + 80 + 95.4 timer seconds.
    void PlayDay(DateTime day) {
        DailyGameMode mode;
        mode.Setup({day, 0});
        GameState& state = mode.CurrentGameState();
        LevelDefinition level;
        level.Id = 5;
        Tile start;
        start.StartTile = true;
        Tile next;
        GameMethods::Instance().HintActivated(state, level, GameModeType::Daily, start);
        GameMethods::Instance().HintActivated(state, level, GameModeType::Daily, next);
        const double seconds[] = {70.0, 80.0, 95.4};
        for (int32_t i = 0; i < 3; ++i) mode.LevelComplete(state, level, 0, 0, i + 1, nullptr, seconds[i]);
    }

    std::string Share(DateTime day, const std::string& locale) {
        std::string copied;
        DailyShare::CopyResult(day, locale, [&](const std::string& text) { copied = text; });
        EXPECT_TRUE(RunUntil([&] { return !copied.empty(); }, 50));
        return copied;
    }
};

TEST_F(DailyShareTest, AFinishedDayCarriesItsTimeAndHints) {
    const DateTime day = DateTime::FromParts(2027, 2, 14);
    PlayDay(day);
    const GameState* record = UserMethods::Instance().State().GetDailyState(day);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->DailyHints, 1);
    EXPECT_DOUBLE_EQ(record->DailySeconds, 245.4);

    struct Case {
        const char* locale;
        const char* time;
        const char* hints;
    } cases[] = {{"en", "Time: 4:05", "Hints: 1"}, {"fr", "Temps\u202f: 4:05", "Indices\u202f: 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Install(c.locale);
        const std::string text = Share(day, c.locale);
        EXPECT_NE(text.find(c.time), std::string::npos) << text;
        EXPECT_NE(text.find(c.hints), std::string::npos) << text;
        EXPECT_EQ(Clipboard::Get().Text(), text);
    }
}

TEST_F(DailyShareTest, DurationsReadAsClockTimes) {
    EXPECT_EQ(DailyShare::Duration(0), "0:00");
    EXPECT_EQ(DailyShare::Duration(59.6), "1:00");
    EXPECT_EQ(DailyShare::Duration(3725), "1:02:05");
    EXPECT_EQ(DailyShare::Duration(-3), "0:00");
}

}  // namespace
}  // namespace plimsy::testing
