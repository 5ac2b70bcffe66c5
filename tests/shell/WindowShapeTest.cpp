// Windows of other shapes than the portrait design: the scene's sky and hills fill the whole
// window, and everything the player reads or presses stays inside the design's rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LayoutRects.h"
#include "ShellTestUtil.h"
#include "runtime/Camera.h"
#include "runtime/Image.h"
#include "shell/ScreenFitting.h"
#include "modes/Scenes.h"
#include "shell/ShellScenes.h"

namespace plimsy::testing {
namespace {

class WindowShape : public ShellTest {
protected:
    void OpenMainScene(int width, int height) {
        app.Backend().SetWindowSize(width, height);
        if (ActiveScene() == "MainScene") {
            app.Frames(2);  // the window changed shape under a running scene
            return;
        }
        services.record.AcceptedTerms = true;
        ShellScenes::Register(context);
        Rt().Scenes().LoadScene(SceneUtils::SplashScene);
        ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "MainScene"; }));
        app.Advance(1);
    }
};

TEST_F(WindowShape, TheBackgroundFillsTheWindowAndTheContentStaysInThePortrait) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{1600, 900}, Case{600, 1400}, Case{2560, 720}, Case{750, 1334}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        OpenMainScene(c.width, c.height);
        const Camera& cam = Rt().MainCamera();
        const Rect window = cam.WindowWorldBounds();
        const Rect portrait = cam.WorldBounds();
        EXPECT_NEAR(portrait.width, 750, 0.5f);
        EXPECT_NEAR(portrait.height, 1334, 0.5f);

        // Every point of the window lies under the background or one of its copies.
        GameObject* background = Rt().Find("Background");
        ASSERT_NE(background, nullptr);
        std::vector<Rect> pieces{WorldRect(*background->GetComponent<Image>())};
        for (size_t i = 0; i < background->ChildCount(); ++i)
            if (const Image* copy = background->Child(i)->GetComponent<Image>()) pieces.push_back(WorldRect(*copy));
        int bare = 0;
        std::string firstBare;
        for (int gx = 0; gx <= 20; ++gx)
            for (int gy = 0; gy <= 20; ++gy) {
                const Vec2 p{window.x + window.width * (0.001f + 0.998f * static_cast<float>(gx) / 20.f),
                             window.y + window.height * (0.001f + 0.998f * static_cast<float>(gy) / 20.f)};
                if (std::none_of(pieces.begin(), pieces.end(), [&](const Rect& r) { return r.Contains(p); }) &&
                    bare++ == 0)
                    firstBare = std::to_string(p.x) + ", " + std::to_string(p.y);
            }
        EXPECT_EQ(bare, 0) << "points of the window without background, the first at " << firstBare;

        // What the main view shows, inside the portrait (a point of slack for rounding).
        GameObject* view = Rt().Find("MainView");
        ASSERT_NE(view, nullptr);
        const Rect inside{portrait.x - 1, portrait.y - 1, portrait.width + 2, portrait.height + 2};
        Rt().ForEachObject([&](GameObject& o) {
            if (!o.IsDescendantOf(view) && &o != view) return false;
            const Graphic* g = o.GetComponent<Graphic>();
            if (!g || !g->Enabled()) return false;
            const Rect r = WorldRect(*g);
            EXPECT_TRUE(Rect::Intersect(r, inside) == r)
                << o.Name() << " " << Describe(r) << " outside " << Describe(portrait);
            return false;
        });
    }
}

}  // namespace
}  // namespace plimsy::testing
