#include <gtest/gtest.h>

#include "RuntimeTestUtil.h"
#include "runtime/Camera.h"
#include "runtime/RectClip.h"
#include "runtime/RenderPipeline.h"
#include "runtime/Text.h"

namespace plimsy {
namespace {

using testing::Recorder;

TEST(Render, AnIntervalOfThreeDrawsOnlyEveryThirdFrameWhileUpdatesGoOn) {
    std::vector<std::string> log;
    HeadlessApp app;
    Runtime& rt = app.Rt();
    GameObject* o = rt.CreateObject("Thing");
    o->AddComponent<Image>();
    auto* rec = o->AddComponent<Recorder>(&log, "t");
    rt.SetRenderInterval(3);
    const uint64_t commandsBefore = app.Backend().Recorder().CommandCount();
    app.Frames(9);
    EXPECT_EQ(rec->updates, 9);
    EXPECT_EQ(app.Backend().Recorder().PresentCount(), 3u);
    EXPECT_EQ(rt.Renderer().RenderedFrames(), 3u);
    EXPECT_EQ(app.Backend().Recorder().CommandCount() - commandsBefore, 3u);
    rt.SetRenderInterval(1);
    app.Frames(2);
    EXPECT_EQ(app.Backend().Recorder().PresentCount(), 5u);
}

TEST(Render, VisibleObjectsAndTextsAreWhatTheLastFrameDrew) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    GameObject* play = rt.CreateObject("PlayButton");
    auto* img = play->AddComponent<Image>("button");
    GameObject* label = rt.CreateObject("Label", play);
    label->AddComponent<Text>("Play <b>now</b>")->SetSize({300, 60});
    GameObject* empty = rt.CreateObject("Holder");
    rt.CreateObject("Inner", empty)->AddComponent<Image>();
    app.Frame();
    EXPECT_EQ(app.FindVisible("PlayButton"), play);
    EXPECT_TRUE(app.IsVisible("Holder"));  // through its child
    EXPECT_EQ(app.TextsOnScreen(), (std::vector<std::string>{"Play now"}));
    EXPECT_TRUE(app.LastFrame().HasLabel("PlayButton"));
    EXPECT_TRUE(app.LastFrame().ShowsText("now"));

    img->SetAlpha(0);
    label->SetActive(false);
    app.Frame();
    EXPECT_FALSE(app.IsVisible("PlayButton"));  // transparent things are not drawn
    EXPECT_FALSE(app.TextOnScreen("Play"));
}

TEST(Render, DrawOrderFollowsLayerThenOrderThenHierarchy) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    GameObject* overlay = rt.CreateObject("Overlay");
    overlay->SetLayer(SortingLayer::Overlay);
    overlay->AddComponent<Image>();
    GameObject* parent = rt.CreateObject("Parent");
    parent->AddComponent<Image>();
    rt.CreateObject("Child", parent)->AddComponent<Image>();
    GameObject* raised = rt.CreateObject("Raised");
    raised->SetSortingOrder(3);
    raised->AddComponent<Image>();
    GameObject* popup = rt.CreateObject("Popup");
    popup->SetLayer(SortingLayer::Popup);
    rt.CreateObject("PopupChild", popup)->AddComponent<Image>();  // inherits the layer
    app.Frame();
    std::vector<std::string> labels;
    for (const auto& c : app.LastFrame().commands) labels.push_back(std::get<RecordedQuad>(c).label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Parent", "Child", "Raised", "PopupChild", "Overlay"}));
}

TEST(Render, CaptureRasterisesTheSceneAtWindowSize) {
    HeadlessAppOptions options;
    options.windowWidth = 1500;  // wider than the design: bars left and right
    options.windowHeight = 1334;
    HeadlessApp app(options);
    Runtime& rt = app.Rt();
    rt.MainCamera().SetBackgroundColor({0, 0, 1, 1});
    GameObject* red = rt.CreateObject("Red");
    red->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    GameObject* tile = rt.CreateObject("Tile");
    tile->SetLocalPosition({200, 0});
    tile->AddComponent<Image>()->SetCheckerMaterial({0, 1, 0, 1}, {1, 1, 0, 1}, 50);
    GameObject* clipped = rt.CreateObject("Clip");
    clipped->SetLocalPosition({0, 300});
    clipped->AddComponent<RectClip>()->SetRect({20, 20});
    rt.CreateObject("Big", clipped)->AddComponent<Image>()->SetColor({1, 1, 1, 1});

    auto picture = app.Capture();
    ASSERT_EQ(picture->width, 1500);
    ASSERT_EQ(picture->height, 1334);
    EXPECT_EQ(picture->PixelAt(750, 667), (Color{1, 0, 0, 1}));             // the red square at the centre
    EXPECT_EQ(picture->PixelAt(760, 300), (Color{0, 0, 1, 1}));             // background
    EXPECT_EQ(picture->PixelAt(100, 667), (Color{0, 0, 0, 1}));             // letterbox bar
    EXPECT_EQ(picture->PixelAt(750 + 160, 667 + 40), (Color{0, 1, 0, 1}));  // checker, first cell
    EXPECT_EQ(picture->PixelAt(750 + 210, 667 + 40), (Color{1, 1, 0, 1}));  // the next cell
    EXPECT_EQ(picture->PixelAt(750, 367), (Color{1, 1, 1, 1}));             // inside the clip
    EXPECT_EQ(picture->PixelAt(750 + 30, 367), (Color{0, 0, 1, 1}));        // clipped away
    EXPECT_EQ(app.Backend().Recorder().PresentCount(), 0u);                 // a capture is not a frame
}

}  // namespace
}  // namespace plimsy
