// The level timer's carried time and its duration text.
#include "BoardFixture.h"

#include "DeviceKeyNames.h"

namespace plimsy {
namespace {

TEST(TimeSpanText, FormatsAndParsesTheStandardDurationText) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    const int64_t s = DateTime::kTicksPerSecond;
    for (const Case& c : {Case{0, "00:00:00"}, Case{192 * s + s / 2, "00:03:12.5000000"},
                          Case{(86400 + 3661) * s + 1, "1.01:01:01.0000001"}}) {
        EXPECT_EQ(FormatTimeSpan(c.ticks), c.text);
        EXPECT_EQ(ParseTimeSpan(c.text), c.ticks) << c.text;
    }
    EXPECT_EQ(ParseTimeSpan("00:03:12.5"), 192 * s + s / 2);
    for (const char* bad : {"", "12", "00:61:00", "aa:bb:cc", "00:00:00.x", "00:00:00junk"})
        EXPECT_FALSE(ParseTimeSpan(bad)) << bad;
}

class GameTimerTest : public test::BoardTest {};

TEST_F(GameTimerTest, PauseStoresAndAReopenedLevelContinuesTheCount) {
    Clock::SetOverride(DateTime::FromParts(2026, 1, 1, 10, 0, 0));
    keys->SetString(DeviceKeyNames::TimeSpent, "00:02:00");
    StartBoard();
    EXPECT_TRUE(board.timer->timerRunning);
    EXPECT_EQ(GameTimer::currentTimeSpent, 120 * DateTime::kTicksPerSecond);  // picked up from the last run
    Clock::SetOverride(DateTime::FromParts(2026, 1, 1, 10, 0, 30));
    board.timer->PauseTimer();
    EXPECT_EQ(keys->GetString(DeviceKeyNames::TimeSpent), "00:02:30");
    EXPECT_EQ(GameTimer::GetCurrentTimeSpent(), 150 * DateTime::kTicksPerSecond);

    keys->SetString(DeviceKeyNames::TimeSpent, "garbage");
    board.timer->ResumeTimer();
    EXPECT_FALSE(keys->HasKey(DeviceKeyNames::TimeSpent));
    Clock::ClearOverride();
}

}  // namespace
}  // namespace plimsy
