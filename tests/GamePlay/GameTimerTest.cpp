// The level timer's carried time and its duration text.
#include "BoardFixture.h"

#include "state/DeviceKeyNames.h"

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

// Frame times are sums of 1/60 s in floating point; a count off by more than this is a fault.
constexpr int64_t kSlack = DateTime::kTicksPerSecond / 1000;

// Tick counts stay integers: EXPECT_NEAR would take them through double.
::testing::AssertionResult TicksNear(int64_t actual, int64_t expected) {
    const int64_t off = actual > expected ? actual - expected : expected - actual;
    if (off <= kSlack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " ticks, expected " << expected << " (off by " << off << ")";
}

// The timer counts the runtime's time: every Advance below is exact virtual time, however long
// the machine takes to run it.
TEST_F(GameTimerTest, PausesBankTheTimeOnceAndAReopenedLevelContinuesTheCount) {
    const int64_t sec = DateTime::kTicksPerSecond;
    keys->SetString(DeviceKeyNames::TimeSpent, "00:02:00");  // an earlier run of this level
    StartBoard();
    ASSERT_TRUE(board.timer->timerRunning);
    board.timer->PauseTimer();
    const int64_t base = board.timer->GetCurrentTimeSpent();  // 2:00 and the frames of the start
    ASSERT_GE(base, 120 * sec);
    ASSERT_LT(base, 121 * sec);
    board.timer->ResumeTimer();
    app->Advance(30);
    board.timer->PauseTimer();  // the app goes to the background
    EXPECT_TRUE(TicksNear(ParseTimeSpan(keys->GetString(DeviceKeyNames::TimeSpent)).value_or(0), base + 30 * sec));
    app->Advance(70);  // time in the background does not count
    board.timer->ResumeTimer();
    app->Advance(5);
    board.timer->PauseTimer();
    board.timer->ResumeTimer();
    app->Advance(5);
    EXPECT_TRUE(TicksNear(board.timer->GetCurrentTimeSpent(), base + 40 * sec));  // 30 s + 5 s + 5 s, none twice

    app->Advance(10);
    board.timer->ResumeTimer();  // a resume without a pause (focus gained twice) changes nothing
    EXPECT_TRUE(TicksNear(board.timer->GetCurrentTimeSpent(), base + 50 * sec));
    board.timer->StopTimer();
    EXPECT_FALSE(keys->HasKey(DeviceKeyNames::TimeSpent));
}

// What a window reports when it is minimised and restored (focus goes with it), and a focus
// loss alone (another window in front).
TEST_F(GameTimerTest, StandsStillWhileTheApplicationIsAwayAndContinuesAfter) {
    const int64_t sec = DateTime::kTicksPerSecond;
    using Steps = std::vector<LifecycleKind>;
    struct Case {
        const char* name;
        Steps away, back;
    };
    for (const Case& c : {Case{"minimised",
                               {LifecycleKind::FocusLost, LifecycleKind::Paused},
                               {LifecycleKind::Resumed, LifecycleKind::FocusGained}},
                          Case{"behind another window", {LifecycleKind::FocusLost}, {LifecycleKind::FocusGained}}}) {
        keys->DeleteKey(DeviceKeyNames::TimeSpent);
        StartBoard();
        for (LifecycleKind k : c.away) app->Lifecycle(k);
        ASSERT_TRUE(board.timer->Paused()) << c.name;
        const int64_t before = board.timer->GetCurrentTimeSpent();
        EXPECT_EQ(ParseTimeSpan(keys->GetString(DeviceKeyNames::TimeSpent)), before) << c.name;
        app->Advance(60);
        EXPECT_EQ(board.timer->GetCurrentTimeSpent(), before) << c.name;
        for (LifecycleKind k : c.back) app->Lifecycle(k);
        EXPECT_FALSE(board.timer->Paused()) << c.name;
        const int64_t resumed = board.timer->GetCurrentTimeSpent();
        EXPECT_LT(resumed - before, sec / 10) << c.name;  // the frames of the return at most
        app->Advance(2);
        EXPECT_TRUE(TicksNear(board.timer->GetCurrentTimeSpent(), resumed + 2 * sec)) << c.name;
    }
}

// The tutorial's popup can come up while the level loads, before the timer has started.
TEST_F(GameTimerTest, ALevelThatStartsUnderAPopupStartsPaused) {
    bool popupOpen = true;
    GameBoardSetup setup;
    setup.isPopupShowing = [&popupOpen] { return popupOpen; };
    StartBoard(setup);
    for (int i = 0; i < 10 && !board.timer->timerRunning; ++i) app->Frame();
    ASSERT_TRUE(board.timer->timerRunning);
    EXPECT_TRUE(board.timer->Paused());
    const int64_t before = board.timer->GetCurrentTimeSpent();
    app->Advance(5);
    EXPECT_EQ(board.timer->GetCurrentTimeSpent(), before);
    popupOpen = false;
    board.timer->OnPopupsClosed();
    app->Advance(5);
    EXPECT_TRUE(TicksNear(board.timer->GetCurrentTimeSpent(), before + 5 * DateTime::kTicksPerSecond));
}

TEST_F(GameTimerTest, AnUnreadableStoredSpanStartsFromZero) {
    keys->SetString(DeviceKeyNames::TimeSpent, "garbage");
    StartBoard();
    EXPECT_FALSE(keys->HasKey(DeviceKeyNames::TimeSpent));
    board.timer->PauseTimer();
    EXPECT_LT(board.timer->GetCurrentTimeSpent(), DateTime::kTicksPerSecond);
}

}  // namespace
}  // namespace plimsy
