// The demonstration player shows the game's warnings and errors in its own log, from worker
// threads too, and a logged error fails the run as a stall would.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "game/DemoPlayer.h"
#include "game/GameProbe.h"
#include "platform/Log.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

TEST(DemoPlayerLog, ShowsWarningsAndErrorsAndFailsOnAnError) {
    HeadlessApp app;
    GameProbe probe(app.Rt());
    std::ostringstream log;
    DemoPlayerHooks h;
    h.now = [&app] { return app.Rt().GetTime().UnscaledNow(); };
    h.activeScene = [] { return std::string("Elsewhere"); };
    h.topPopup = [] { return std::string(); };
    h.inject = [](const InputEvent&) {};
    h.designToWindow = [](Vec2 d) { return d; };
    {
        DemoPlayer demo(probe, std::move(h), log);
        Log::SetEnabled(false);  // as the services do when they start
        demo.BeforeFrame();
        Log::Info("level generated");
        Log::Warning("slow answer");
        std::thread([] { Log::Error("record unreadable"); }).join();
        demo.BeforeFrame();
        EXPECT_EQ(log.str(), "warning: slow answer\nerror: record unreadable\n");
        EXPECT_EQ(demo.Faults(), 1);
        EXPECT_NE(demo.Summary().find("1 errors and 1 warnings logged"), std::string::npos);
    }
    // Gone with the player: nothing more reaches its log.
    Log::Error("after");
    EXPECT_EQ(log.str().find("after"), std::string::npos);
}

}  // namespace
}  // namespace plimsy
