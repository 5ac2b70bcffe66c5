// The SDL renderer under SDL's offscreen video driver: what each kind of command puts on screen,
// read back through the runtime's screen capture. Colours are checked at points chosen away from
// edges, so the checks hold on any renderer SDL picks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "runtime/Camera.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/RectClip.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "runtime/sdl/SdlBackend.h"
#include "runtime/sdl/SdlRenderer.h"

namespace plimsy {
namespace {

const Color kBackground{0, 0, 0, 1};
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

bool Near(const Color& a, const Color& b, float tolerance = 0.08f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

std::string Describe(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlBackendOptions o;
        o.hidden = true;
        o.sound = false;
        o.assetsDir = std::filesystem::path(PLIMSY_SOURCE_DIR) / "tests" / "sdl" / "data";
        std::string error;
        backend_ = SdlBackend::Create(o, error);
        ASSERT_TRUE(backend_) << error;
        rt_ = std::make_unique<Runtime>(*backend_);
        rt_->Scenes().RegisterScene("Test", [](Scene&) {});
        rt_->Scenes().LoadScene("Test");
        rt_->Frame(1 / 60.0);
        rt_->MainCamera().SetBackgroundColor(kBackground);
    }
    void TearDown() override {
        rt_.reset();
        backend_.reset();
    }

    GameObject* Object(Vec2 position) {
        GameObject* o = rt_->CreateObject("Thing");
        o->SetLocalPosition(position);
        return o;
    }
    // The colour at a world point, in a fresh capture.
    Color At(Vec2 world) {
        if (!picture_) picture_ = rt_->CaptureFrame();
        const Vec2 p = rt_->MainCamera().WorldToScreen(world);
        return picture_->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void Recapture() { picture_.reset(); }

    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<Runtime> rt_;
    std::shared_ptr<Picture> picture_;
};

#define EXPECT_COLOR(actual, expected) EXPECT_TRUE(Near(actual, expected)) << Describe(actual)

TEST_F(Renderer, OpensThePortraitWindowAndCapturesAtItsSize) {
    EXPECT_EQ(backend_->Window().width, 450);
    EXPECT_EQ(backend_->Window().height, 800);
    const auto picture = rt_->CaptureFrame();
    EXPECT_EQ(picture->width, 450);
    EXPECT_EQ(picture->height, 800);
}

TEST_F(Renderer, CornerColoursBlendAcrossTheQuad) {
    auto* image = Object({0, 0})->AddComponent<Image>();
    image->SetSize({400, 400});
    image->SetVertexColors({kRed, kGreen, kBlue, kWhite});  // bottom-left, bottom-right, top-left, top-right
    EXPECT_COLOR(At({-190, -190}), kRed);
    EXPECT_COLOR(At({190, -190}), kGreen);
    EXPECT_COLOR(At({-190, 190}), kBlue);
    EXPECT_COLOR(At({190, 190}), kWhite);
    EXPECT_COLOR(At({0, 0}), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_COLOR(At({0, 250}), kBackground);
}

TEST_F(Renderer, ClipRectangleCutsWhatIsBelowIt) {
    GameObject* clip = Object({100, 0});
    clip->AddComponent<RectClip>()->SetRect({100, 100});
    GameObject* child = rt_->CreateObject("Inside", clip);
    child->AddComponent<Image>()->SetSize({500, 500});
    EXPECT_COLOR(At({100, 0}), kWhite);
    EXPECT_COLOR(At({140, 40}), kWhite);
    EXPECT_COLOR(At({170, 0}), kBackground);
    EXPECT_COLOR(At({100, -80}), kBackground);
}

TEST_F(Renderer, CheckerCellsStartAtTheBottomLeft) {
    auto* image = Object({0, 0})->AddComponent<Image>();
    image->SetSize({200, 200});
    image->SetCheckerMaterial(kRed, kBlue, 50);
    EXPECT_COLOR(At({-75, -75}), kRed);
    EXPECT_COLOR(At({-25, -75}), kBlue);
    EXPECT_COLOR(At({-75, -25}), kBlue);
    EXPECT_COLOR(At({-25, -25}), kRed);
}

TEST_F(Renderer, SvgSpriteIsTintedAndKeepsItsRoundedShape) {
    auto* image = Object({0, 0})->AddComponent<Image>("rounded");
    image->SetSize({300, 300});
    image->SetColor(kGreen);
    EXPECT_COLOR(At({0, 0}), kGreen);
    EXPECT_COLOR(At({-145, 0}), kGreen);         // the straight middle of an edge
    EXPECT_COLOR(At({-146, 146}), kBackground);  // the rounded-off corner
    auto* gradient = Object({0, -400})->AddComponent<Image>("gradient");
    gradient->SetSize({200, 200});
    Recapture();
    EXPECT_GT(At({0, -320}).r, 0.7f);  // red at the top of the file
    EXPECT_GT(At({0, -480}).b, 0.7f);
}

TEST_F(Renderer, NineSliceKeepsCornersWhileTheMiddleStretches) {
    auto* banner = Object({0, 0})->AddComponent<SlicedImage>("rounded");
    banner->SetSize({600, 150});
    banner->SetBorders(40, 40, 40, 40);
    // 150 units along the top edge: past the corner, so filled; a plain stretched sprite would
    // still be in its (stretched) rounded corner here.
    EXPECT_COLOR(At({-150, 73}), kWhite);
    EXPECT_COLOR(At({-298, 73}), kBackground);
    EXPECT_COLOR(At({0, 0}), kWhite);
    auto* plain = Object({0, 300})->AddComponent<Image>("rounded");
    plain->SetSize({600, 150});
    Recapture();
    EXPECT_COLOR(At({-150, 373}), kBackground);
}

TEST_F(Renderer, PicturesAreDrawnLikeSprites) {
    Picture p(4, 4);
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = 255;
        p.rgba[i + 2] = 255;
        p.rgba[i + 3] = 255;
    }
    auto* image = Object({0, 0})->AddComponent<Image>();
    image->SetSize({200, 200});
    image->SetPicture(std::make_shared<Picture>(std::move(p)));
    EXPECT_COLOR(At({0, 0}), (Color{1, 0, 1, 1}));
}

TEST_F(Renderer, TextInkStaysInsideItsMeasuredRun) {
    GameObject* o = Object({0, 0});
    auto* text = o->AddComponent<Text>("Hello Åsa", 80);
    text->SetSize({700, 120});
    text->SetAlignment(TextAlignment::Left);
    text->SetColor(kWhite);
    const float width = rt_->Backend().Renderer().MeasureText("Hello Åsa", 80, false);
    const auto picture = rt_->CaptureFrame();
    const Affine2D toPixel = rt_->MainCamera().WorldToPixel();
    const float left = toPixel.Apply({-350, 0}).x, right = toPixel.Apply({-350 + width, 0}).x;
    const float top = toPixel.Apply({0, 60}).y, bottom = toPixel.Apply({0, -60}).y;
    int minX = picture->width, maxX = -1, inkOutsideBox = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            if (picture->PixelAt(x, y).g < 0.5f) continue;
            if (static_cast<float>(y) < top || static_cast<float>(y) > bottom) ++inkOutsideBox;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    EXPECT_EQ(inkOutsideBox, 0);
    // Ink begins just after the run's start and ends before its advance does.
    EXPECT_NEAR(minX, left, 6);
    EXPECT_LE(maxX, right + 1);
    EXPECT_GT(maxX, right - 12);
}

TEST_F(Renderer, AnswersWhichLettersItsFacesCanDraw) {
    IRenderBackend& renderer = rt_->Backend().Renderer();
    EXPECT_TRUE(renderer.HasGlyph(U'\u1E9E'));   // the capital sharp s German tiles show
    EXPECT_FALSE(renderer.HasGlyph(U'\u0378'));  // unassigned: no face has it
}

TEST_F(Renderer, WideWindowGetsBarsBesideTheDesign) {
    rt_->MainCamera().SetBackgroundColor(kBlue);
    backend_->SetWindowSize(800, 800);
    rt_->Frame(1 / 60.0);
    const auto picture = rt_->CaptureFrame();
    ASSERT_EQ(picture->width, 800);
    EXPECT_COLOR(picture->PixelAt(10, 400), kBackground);  // the bar
    EXPECT_COLOR(picture->PixelAt(400, 400), kBlue);
}

TEST_F(Renderer, FramesThatDoNotRenderDoNotPresent) {
    auto& sdl = backend_->Sdl();
    rt_->SetRenderInterval(1);
    const uint64_t before = sdl.PresentCount();
    for (int i = 0; i < 30; ++i) rt_->Frame(1 / 60.0);
    EXPECT_EQ(sdl.PresentCount() - before, 30u);
    rt_->SetRenderInterval(3);
    const uint64_t middle = sdl.PresentCount();
    for (int i = 0; i < 30; ++i) rt_->Frame(1 / 60.0);
    EXPECT_EQ(sdl.PresentCount() - middle, 10u);
}

}  // namespace
}  // namespace plimsy

namespace plimsy {
namespace {

TEST(SdlBackendStart, WithoutADisplayItSaysSoInsteadOfOpeningAnInvisibleWindow) {
    // Whatever the machine has, this process now has no display to talk to.
    const std::string saved = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SdlBackendOptions o;
    o.sound = false;
    std::string error;
    SdlBackend::Failure failure = SdlBackend::Failure::None;
    auto backend = SdlBackend::Create(o, error, &failure);
    if (!saved.empty()) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    if (backend) GTEST_SKIP() << "a real video driver answered without a display";
    EXPECT_EQ(failure, SdlBackend::Failure::NoDisplay);
    EXPECT_EQ(error.rfind(SdlBackend::NoDisplayMessage(), 0), 0u) << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos);
}

}  // namespace
}  // namespace plimsy
