#include <gtest/gtest.h>

#include "RuntimeTestUtil.h"
#include "runtime/Camera.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Dropdown.h"
#include "runtime/EventSystem.h"
#include "runtime/HitShape.h"
#include "runtime/Input.h"
#include "runtime/Pager.h"
#include "runtime/ScrollList.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "runtime/Toggle.h"

namespace plimsy {
namespace {

using testing::MakeButton;
using testing::World;

TEST(HitTest, TopmostByLayerThenOrderThenHierarchy) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    int low = 0, ordered = 0, popup = 0, later = 0;
    GameObject* a = MakeButton(rt, "Ordered", 375, 600, 100, &ordered);
    a->SetSortingOrder(5);
    GameObject* b = MakeButton(rt, "Popup", 375, 600, 100, &popup);
    b->SetLayer(SortingLayer::Popup);
    MakeButton(rt, "Low", 375, 600, 100, &low);
    GameObject* d = MakeButton(rt, "Later", 375, 600, 100, &later);
    app.Tap(375, 600);
    EXPECT_EQ(popup, 1);  // layer beats sorting order
    b->SetActive(false);
    app.Tap(375, 600);
    EXPECT_EQ(ordered, 1);  // sorting order beats hierarchy
    a->SetSortingOrder(0);
    app.Tap(375, 600);
    EXPECT_EQ(later, 1);  // the later sibling is on top
    d->SetSortingOrder(-1);
    app.Tap(375, 600);
    EXPECT_EQ(low + ordered, 2);  // "Ordered" comes earlier than "Low" but both sit at 0: Low wins
    EXPECT_EQ(low, 1);
    app.Tap(375, 800);  // off every button
    EXPECT_EQ(low + ordered + popup + later, 4);
}

TEST(HitTest, ShapesDecideWhatIsInside) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    int clicks = 0;
    GameObject* round = MakeButton(rt, "Round", 375, 667, 200, &clicks);
    round->GetHitShape()->SetCircle({0, 0}, 100);  // the button brought a rectangle
    app.Tap(375 + 90, 667);
    app.Tap(375 + 90, 667 - 90);  // inside the square, outside the circle
    EXPECT_EQ(clicks, 1);
    round->GetHitShape()->SetPolygon({{-100, -100}, {100, -100}, {0, 100}});  // a triangle
    app.Tap(375, 667 + 50);
    app.Tap(375 + 90, 667 - 90);
    EXPECT_EQ(clicks, 2);
}

TEST(HitTest, ABlockingShadeStopsTouchesToTheScreenBelow) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    int below = 0;
    MakeButton(rt, "Below", 375, 667, 200, &below);
    GameObject* shade = rt.CreateObject("Shade");
    shade->SetLayer(SortingLayer::Popup);
    HitShape* shape = shade->AddComponent<HitShape>();
    shape->SetRect({750, 1334});
    app.Tap(375, 667);
    EXPECT_EQ(below, 0);
    shape->SetBlocking(false);
    app.Tap(375, 667);
    EXPECT_EQ(below, 1);
    shape->SetBlocking(true);
    shade->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    app.Tap(375, 667);
    EXPECT_EQ(below, 2);
}

TEST(Pointer, AClickIsAReleaseOnTheSameControlWithinTheSlop) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    int clicks = 0, other = 0;
    GameObject* o = MakeButton(rt, "B", 375, 600, 200, &clicks);
    MakeButton(rt, "Other", 375, 900, 200, &other);
    auto* button = o->GetComponent<Button>();

    app.Press(375, 600);
    EXPECT_TRUE(button->IsPressed());
    app.MoveTo(383, 600);  // within the slop
    app.Release(383, 600);
    EXPECT_EQ(clicks, 1);

    app.Press(375, 600);
    app.MoveTo(375, 640);  // beyond the slop, still over the button
    EXPECT_FALSE(button->IsPressed());
    app.MoveTo(375, 600);
    app.Release(375, 600);
    EXPECT_EQ(clicks, 1);

    app.Press(375, 600);
    app.Release(375, 900);  // released over another control
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 0);

    button->SetInteractable(false);
    app.Tap(375, 600);
    EXPECT_EQ(clicks, 1);
    app.Click(375, 900);  // the mouse clicks too
    EXPECT_EQ(other, 1);
}

TEST(Pointer, PlatformSynthesisedEventsDoNotFireTwice) {
    HeadlessApp app;
    int clicks = 0;
    MakeButton(app.Rt(), "B", 375, 600, 200, &clicks);
    TouchEvent down;
    down.screenPosition = {375, 600};
    MouseEvent mouseDown;
    mouseDown.action = MouseAction::Down;
    mouseDown.screenPosition = {375, 600};
    mouseDown.synthesized = true;
    app.Inject(down);
    app.Inject(mouseDown);
    app.Frame();
    TouchEvent up = down;
    up.phase = TouchPhase::Ended;
    MouseEvent mouseUp = mouseDown;
    mouseUp.action = MouseAction::Up;
    app.Inject(up);
    app.Inject(mouseUp);
    app.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(app.Rt().GetInput().GetMouseButtonUp(MouseButton::Left));
}

TEST(Camera, LetterboxingMapsWindowPixelsToDesignUnits) {
    struct Case {
        int w, h;
        Rect viewport;
    };
    for (const Case& c : {Case{750, 1334, {0, 0, 750, 1334}}, Case{1500, 1334, {375, 0, 750, 1334}},
                          Case{375, 1334, {0, 333.5f, 375, 667}}}) {
        HeadlessAppOptions options;
        options.windowWidth = c.w;
        options.windowHeight = c.h;
        HeadlessApp app(options);
        app.Frame();
        const Camera& cam = app.Rt().MainCamera();
        EXPECT_NEAR(cam.Viewport().x, c.viewport.x, 1e-2) << c.w;
        EXPECT_NEAR(cam.Viewport().y, c.viewport.y, 1e-2) << c.w;
        EXPECT_NEAR(cam.Viewport().width, c.viewport.width, 1e-2) << c.w;
        EXPECT_NEAR(cam.Viewport().height, c.viewport.height, 1e-2) << c.w;
        const Rect vp = c.viewport;
        const Vec2 centre = cam.ScreenToWorld({vp.x + vp.width / 2, vp.y + vp.height / 2});
        const Vec2 topLeft = cam.ScreenToWorld({vp.x, vp.y});
        EXPECT_NEAR(centre.x, 0, 1e-3);
        EXPECT_NEAR(centre.y, 0, 1e-3);
        EXPECT_NEAR(topLeft.x, -375, 1e-2);
        EXPECT_NEAR(topLeft.y, 667, 1e-2);
        const Vec2 back = cam.WorldToScreen({100, -200});
        EXPECT_NEAR(cam.ScreenToWorld(back).x, 100, 1e-3);
        EXPECT_NEAR(cam.ScreenToWorld(back).y, -200, 1e-3);
    }
}

// A horizontal pager of three pages; a vertical list on the first page.
struct PagerFixture {
    HeadlessApp app;
    Pager* pager = nullptr;
    ScrollList* list = nullptr;
    int pageEvents = 0;

    PagerFixture() {
        Runtime& rt = app.Rt();
        GameObject* p = rt.CreateObject("Pager");
        pager = p->AddComponent<Pager>();
        pager->SetViewportSize({750, 1334});
        GameObject* pages = rt.CreateObject("Pages", p);
        pager->SetContent(pages);
        pager->SetPageCount(3);
        pager->OnPageChanged.Connect([this](int) { ++pageEvents; });
        GameObject* page0 = rt.CreateObject("Page0", pages);
        page0->SetLocalPosition({375, -667});
        list = rt.CreateObject("List", page0)->AddComponent<ScrollList>();
        list->SetViewportSize({750, 1334});
        list->SetContent(rt.CreateObject("Items", &list->Owner()));
        list->SetContentSize({750, 4000});
        app.Frame();
    }
};

TEST(Scroll, NestedListsHandCrossAxisDragsToTheParent) {
    PagerFixture f;
    f.app.Drag({{375, 900}, {375, 500}}, 0.5);
    // The content follows the finger from where the drag began (one slop-sized step in) and
    // coasts on after the release.
    EXPECT_NEAR(f.list->ScrollOffset().y, 400, 15);
    EXPECT_EQ(f.pager->ScrollOffset().x, 0);
    f.app.Advance(1);
    const float listOffset = f.list->ScrollOffset().y;
    f.app.Drag({{600, 700}, {150, 690}}, 0.5);  // mostly horizontal: the pager's
    EXPECT_EQ(f.list->ScrollOffset().y, listOffset);
    f.app.Advance(0.5);
    EXPECT_EQ(f.pager->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(f.pager->ScrollOffset().x, 750);
    EXPECT_EQ(f.pageEvents, 1);
}

TEST(Scroll, PagerSnapsToTheNearestPageOrFollowsAFlick) {
    struct Case {
        float distance;
        double seconds;
        int page;
    };
    for (const Case& c : {Case{300, 1.0, 0}, Case{450, 1.0, 1}, Case{150, 0.1, 1}, Case{-200, 0.1, 0}}) {
        PagerFixture f;
        f.app.Drag({{500, 300}, {500 - c.distance, 300}}, c.seconds);
        f.app.Advance(0.5);
        EXPECT_EQ(f.pager->CurrentPage(), c.page) << c.distance << " in " << c.seconds;
        EXPECT_FLOAT_EQ(f.pager->ScrollOffset().x, 750.f * static_cast<float>(c.page));
        EXPECT_FALSE(f.pager->IsSnapping());
    }
}

TEST(Scroll, ListsSpringBackPastTheEndsAndCoastAfterAFling) {
    PagerFixture f;
    f.app.Drag({{375, 300}, {375, 700}}, 0.5);  // pulling down at the top
    EXPECT_LT(f.list->ScrollOffset().y, 0);
    EXPECT_GT(f.list->ScrollOffset().y, -400);  // elastic: gives less than the finger moved
    f.app.Advance(1);
    EXPECT_FLOAT_EQ(f.list->ScrollOffset().y, 0);

    f.app.Drag({{375, 1000}, {375, 700}}, 0.1);
    const float atRelease = f.list->ScrollOffset().y;
    f.app.Advance(0.2);
    EXPECT_GT(f.list->ScrollOffset().y, atRelease + 50);  // inertia carries it on
    f.app.Advance(5);
    EXPECT_EQ(f.list->Velocity().y, 0);
    EXPECT_LE(f.list->ScrollOffset().y, f.list->MaxOffset().y);
}

TEST(Controls, TogglesSlidersAndDropdownsFollowThePointer) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    GameObject* groupObj = rt.CreateObject("Group");
    auto* group = groupObj->AddComponent<ToggleGroup>();
    Toggle* toggles[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* o = rt.CreateObject("T" + std::to_string(i), groupObj);
        o->SetLocalPosition(World(200 + 300.f * static_cast<float>(i), 200));
        o->AddComponent<Image>()->SetSize({100, 100});
        toggles[i] = o->AddComponent<Toggle>();
        toggles[i]->SetGroup(group);
    }
    toggles[0]->SetIsOn(true);
    app.Tap(500, 200);
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    app.Tap(500, 200);  // the group keeps one on
    EXPECT_TRUE(toggles[1]->IsOn());

    GameObject* s = rt.CreateObject("Slider");
    s->SetLocalPosition(World(375, 600));
    s->AddComponent<HitShape>()->SetRect({400, 40});
    auto* slider = s->AddComponent<Slider>();
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    float reported = -1;
    slider->OnValueChanged.Connect([&](float v) { reported = v; });
    app.Drag({{175, 600}, {475, 600}}, 0.2);
    EXPECT_FLOAT_EQ(slider->Value(), 8);  // 300 of 400 units, rounded
    EXPECT_FLOAT_EQ(reported, 8);

    GameObject* d = rt.CreateObject("Dropdown");
    d->SetLocalPosition(World(375, 900));
    d->AddComponent<Image>()->SetSize({300, 60});
    auto* dropdown = d->AddComponent<Dropdown>();
    dropdown->SetOptions({"English", "Svenska", "Deutsch"});
    dropdown->SetItemHeight(60);
    int changed = -1;
    dropdown->OnValueChanged.Connect([&](int v) { changed = v; });
    app.Tap(375, 900);
    EXPECT_TRUE(dropdown->IsExpanded());
    app.Tap(375, 900 + 30 + 60 + 30);  // the second item below the control
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(dropdown->IsExpanded());
    app.Tap(375, 900);
    app.Tap(700, 100);  // outside: closes, no change
    app.Frame();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 1);
}

TEST(Controls, ATapOnRichTextReportsTheLinkUnderIt) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("Terms");
    o->SetLocalPosition(World(375, 600));
    auto* text = o->AddComponent<Text>("Read the <link=\"https://example.org/terms\">terms</link> now", 40);
    text->SetSize({700, 60});
    o->AddComponent<HitShape>();
    std::vector<std::string> links;
    o->AddComponent<TextLinkHandler>()->OnLinkClicked.Connect([&](const std::string& id) { links.push_back(id); });
    EXPECT_EQ(text->PlainText(), "Read the terms now");
    // Centred, 18 characters of 20 units: the line runs from x = 195; "terms" covers 375..475.
    app.Tap(405, 600);
    app.Tap(250, 600);
    EXPECT_EQ(links, (std::vector<std::string>{"https://example.org/terms"}));
}

}  // namespace
}  // namespace plimsy

namespace plimsy {
namespace {

class InputProbe : public Component {
public:
    std::vector<std::string> seen;
    void Update() override {
        const Input& in = GetRuntime().GetInput();
        std::string s;
        if (in.GetKeyDown(Key::Back)) s += "back-down ";
        if (in.GetKey(Key::Escape)) s += "esc-held ";
        if (in.GetKeyUp(Key::Escape)) s += "esc-up ";
        for (const TouchState& t : in.Touches()) s += "touch" + std::to_string(static_cast<int>(t.phase)) + " ";
        if (in.AnyPointerHeld()) s += "held";
        seen.push_back(s);
    }
};

TEST(InputState, KeysAndTouchesReportTheirPhasePerFrame) {
    HeadlessApp app;
    auto* probe = app.Rt().CreateObject("Probe")->AddComponent<InputProbe>();
    app.Frame();
    app.PressKey(Key::Escape);  // the back key arrives as Escape
    app.Press(100, 100);
    app.Frame();
    app.Release(100, 100);
    app.Frame();
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"", "back-down esc-held ", "esc-up ", "touch0 held", "touch2 held",
                                                     "touch3 held", ""}));
}

}  // namespace
}  // namespace plimsy
