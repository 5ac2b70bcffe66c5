// The shell's test bench: a headless app with the shell's scenes over a start-up double whose
// readiness and record the test controls, fresh process-wide services, and small helpers to
// tap objects and run frames until something holds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/headless/HeadlessApp.h"
#include "shell/AlertPopup.h"
#include "shell/GDPRPopup.h"
#include "shell/PopupTrigger.h"
#include "shell/TriggerKinds.h"
#include "shell/SceneContext.h"
#include "shell/ShellContext.h"
#include "shell/Singleton.h"
#include "shell/StartupServices.h"
#include "state/LanguageMethods.h"
#include "state/UserState.h"
#include "platform/Session.h"

namespace plimsy::testing {

inline std::string SourcePath(const std::string& relative) { return std::string(PLIMSY_SOURCE_DIR) + "/" + relative; }

class FakeStartup : public IStartupServices {
public:
    bool ready = true;
    UserState record;
    int acceptCalls = 0;

    void Init(const std::string&) override {}
    bool Instantiated() const override { return ready; }
    const UserState* Record() const override { return &record; }
    void AcceptTerms() override {
        ++acceptCalls;
        record.AcceptedTerms = true;
        OnAcceptTerms.Invoke();
    }
};

// The popups every screen test may open; the session of the test holds the rest.
inline void RegisterBasicPopups() {
    PopupTemplates::Register(std::string(GDPRPopup::kTemplateName), GDPRPopup::MakeTemplate());
    PopupTemplates::Register(std::string(AlertPopup::kTemplateName), AlertPopup::MakeTemplate());
}

class ShellTest : public ::testing::Test {
protected:
    ScopedSession session_;
    ShellTest() {
        RegisterBasicPopups();
        RegisterTriggerKinds();
        context.dataDir = SourcePath("data");
        EXPECT_FALSE(context.popups.LoadFile(context.DataPath("ui/popup_triggers.json")));
        context.links = {"https://www.plimsy.example/terms", "https://www.plimsy.example/privacy"};
    }

    Runtime& Rt() { return app.Rt(); }
    std::string ActiveScene() { return Rt().Scenes().ActiveSceneName(); }
    template <class T>
    T* Resolve() {
        SceneContext* c = SceneContext::Of(Rt().Scenes().ActiveScene());
        return c ? c->Container().Resolve<T>() : nullptr;
    }
    // Taps the centre of an object (its world position).
    void TapObject(const GameObject* object) {
        ASSERT_NE(object, nullptr);
        const Vec2 w = object->WorldPosition();
        app.Tap(w.x + 375.f, 667.f - w.y);
    }
    void TapObject(std::string_view name) { TapObject(Rt().Find(name)); }
    // Runs frames until done() holds; false when it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            app.Frame();
        }
        return done();
    }

    HeadlessApp app;
    FakeStartup services;
    ShellContext context{app.Rt(), services};
};

}  // namespace plimsy::testing
