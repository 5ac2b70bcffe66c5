// The hand-off between scenes: typed reads with defaults, one scene change of life, and the
// reader's destroy.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"
#include "runtime/Scene.h"
#include "shell/SceneHandOff.h"

namespace plimsy::testing {
namespace {

class HandOff : public ShellTest {
protected:
    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) Rt().Scenes().RegisterScene(name, [](Scene&) {});
        Rt().Scenes().LoadScene("A");
        app.Frame();
    }
    void Switch(const char* to, SceneParameters::Parameters values) {
        SceneLoadOperation load = Rt().Scenes().LoadSceneAsync(to);
        load.SetAllowSceneActivation(false);
        SceneHandOff::HandOff(Rt(), load, std::move(values));
        app.Frame();
    }
};

TEST_F(HandOff, TypedReadsAnswerTheStoredValueOrTheTypesDefault) {
    SceneParameters::Parameters values;
    values.emplace(SceneParameters::GameModeKey, GameModeType::Event);
    values.emplace(SceneParameters::EventIndex, int32_t{4});
    values.emplace(SceneParameters::ShowBlackFade, true);
    Switch("B", std::move(values));
    ASSERT_EQ(Rt().Scenes().ActiveSceneName(), "B");
    SceneHandOff* carrier = SceneHandOff::Find(Rt());
    ASSERT_NE(carrier, nullptr);
    EXPECT_TRUE(carrier->values.IsForGameScene());
    EXPECT_EQ(carrier->GameModeValue(), GameModeType::Event);
    EXPECT_EQ(carrier->EventIndexValue(), 4);
    EXPECT_TRUE(carrier->ShowBlackFadeValue());
    EXPECT_EQ(carrier->PreviousSceneValue(), Scenes::GameScene);  // absent: the game scene
    EXPECT_TRUE(carrier->DailyDateValue().IsMin());
    EXPECT_EQ(carrier->ImageValue(), nullptr);
    EXPECT_EQ(carrier->GetValue<int32_t>(SceneParameters::GameModeKey), 0);  // another type: the default
}

TEST_F(HandOff, TheReaderDestroysItAndAnUnreadOneGoesAtTheNextChange) {
    Switch("B", {});
    auto taken = SceneHandOff::Take(Rt());
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(SceneHandOff::Find(Rt()), nullptr);  // gone at once for readers
    app.Frame();
    EXPECT_EQ(Rt().Find("SceneParameters"), nullptr);

    Switch("C", {});
    EXPECT_NE(SceneHandOff::Find(Rt()), nullptr);  // survived its one change, nobody read it
    Rt().Scenes().LoadScene("A");
    app.Frame();
    app.Frame();
    EXPECT_EQ(SceneHandOff::Find(Rt()), nullptr);
}

TEST_F(HandOff, ANewHandOffReplacesOneStillWaiting) {
    SceneParameters::Parameters first;
    first.emplace(SceneParameters::EventIndex, int32_t{1});
    Switch("B", std::move(first));
    SceneParameters::Parameters second;
    second.emplace(SceneParameters::EventIndex, int32_t{2});
    Switch("C", std::move(second));
    SceneHandOff* carrier = SceneHandOff::Find(Rt());
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->EventIndexValue(), 2);
    int carriers = 0;
    Rt().ForEachObject([&](GameObject& o) {
        carriers += o.Name() == "SceneParameters";
        return false;
    });
    EXPECT_EQ(carriers, 1);
}

}  // namespace
}  // namespace plimsy::testing
