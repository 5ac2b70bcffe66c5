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

TEST_F(GameTimerTest, PausesBankTheTimeOnceAndAReopenedLevelContinuesTheCount) {
    const int64_t sec = DateTime::kTicksPerSecond;
    const int64_t base = DateTime::FromParts(2026, 1, 1, 10, 0, 0).Ticks();
    auto at = [base, sec](int64_t s) { Clock::SetOverride(DateTime::FromTicks(base + s * sec)); };
    at(0);
    keys->SetString(DeviceKeyNames::TimeSpent, "00:02:00");  // an earlier run of this level
    StartBoard();
    EXPECT_TRUE(board.timer->timerRunning);
    at(30);
    board.timer->PauseTimer();  // the app goes to the background
    EXPECT_EQ(keys->GetString(DeviceKeyNames::TimeSpent), "00:02:30");
    at(100);  // time in the background does not count
    board.timer->ResumeTimer();
    at(105);
    board.timer->PauseTimer();
    board.timer->ResumeTimer();
    at(110);
    EXPECT_EQ(GameTimer::GetCurrentTimeSpent(), 160 * sec);  // 2:00 + 30 s + 5 s + 5 s, none twice

    at(120);
    board.timer->ResumeTimer();  // a resume without a pause (focus gained twice) changes nothing
    EXPECT_EQ(GameTimer::GetCurrentTimeSpent(), 170 * sec);
    board.timer->StopTimer();
    EXPECT_FALSE(keys->HasKey(DeviceKeyNames::TimeSpent));
    Clock::ClearOverride();
}

TEST_F(GameTimerTest, AnUnreadableStoredSpanStartsFromZero) {
    keys->SetString(DeviceKeyNames::TimeSpent, "garbage");
    StartBoard();
    EXPECT_FALSE(keys->HasKey(DeviceKeyNames::TimeSpent));
    EXPECT_EQ(GameTimer::currentTimeSpent, 0);
}

}  // namespace
}  // namespace plimsy
