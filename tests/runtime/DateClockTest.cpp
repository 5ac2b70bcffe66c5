// The date clock as the runtime moves it: a clock set to game time passes exactly with the
// frames (the unscaled time, so a paused play still sees the day go by), a fixed one stands.
#include <gtest/gtest.h>

#include "platform/DateTime.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

class DateClock : public ::testing::Test {
protected:
    void TearDown() override { Clock::ClearOverride(); }
    static double SecondsBetween(DateTime a, DateTime b) {
        return static_cast<double>(b.Ticks() - a.Ticks()) / DateTime::kTicksPerSecond;
    }
};

TEST_F(DateClock, AGameTimeClockPassesWithTheFramesAndAFixedOneStands) {
    const DateTime evening = DateTime::FromParts(2027, 2, 14, 23, 59, 59);
    struct Case {
        ClockPace pace;
        float timeScale;
        double expectedSeconds;  // after 1.5 s of frames
    };
    for (const Case& c :
         {Case{ClockPace::GameTime, 1, 1.5}, Case{ClockPace::GameTime, 0, 1.5}, Case{ClockPace::Fixed, 1, 0}}) {
        HeadlessApp app;
        app.Rt().GetTime().SetTimeScale(c.timeScale);
        Clock::SetOverride(evening, 3600, c.pace);
        app.Advance(1.5);
        EXPECT_NEAR(SecondsBetween(evening, Clock::Now()), c.expectedSeconds, 1e-6) << c.expectedSeconds;
        EXPECT_NEAR(SecondsBetween(Clock::UtcNow(), Clock::Now()), 3600, 1e-6);
    }
    // Past midnight: the calendar day is game time's too.
    EXPECT_EQ(Clock::Now().Date(), evening.Date());
    Clock::SetOverride(evening, 0, ClockPace::GameTime);
    HeadlessApp app;
    app.Advance(1.5);
    EXPECT_EQ(Clock::Now().Date(), DateTime::FromParts(2027, 2, 15));
}

// Frames must not turn the device's own clock into a set one (a game without --clock keeps the
// real date).
TEST_F(DateClock, FramesLeaveTheDeviceClockItsOwn) {
    Clock::SetOverride(DateTime::FromParts(2027, 2, 14, 8, 30), 0, ClockPace::GameTime);
    ASSERT_TRUE(Clock::Overridden());
    Clock::ClearOverride();
    HeadlessApp app;
    app.Advance(1);
    EXPECT_FALSE(Clock::Overridden());
}

}  // namespace
}  // namespace plimsy
