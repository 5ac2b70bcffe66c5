#include "shell/ScreenFitting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/Camera.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"

namespace plimsy {
namespace {

struct View {
    float halfWidth, halfHeight;
};

View ViewOf(Runtime& rt) {
    const Camera& cam = rt.MainCamera();
    return {cam.OrthographicSize() * cam.Aspect(), cam.OrthographicSize()};
}

}  // namespace

void CameraScale::Awake() {
    Camera& cam = GetRuntime().MainCamera();
    const float aspect = cam.Aspect() > 0 ? cam.Aspect() : 1;
    cam.SetOrthographicSize(std::max(targetWidth * (1.f / aspect) * 0.5f, 667.f));
}

void ScaleFitScreen::Start() { Fit(); }

void ScaleFitScreen::Update() {
    const Camera& cam = GetRuntime().MainCamera();
    if (cam.WindowWidth() != fittedWidth_ || cam.WindowHeight() != fittedHeight_) Fit();
}

void ScaleFitScreen::Fit() {
    Image* image = Owner().GetComponent<Image>();
    if (!image) return;
    Runtime& rt = GetRuntime();
    const Camera& cam = rt.MainCamera();
    fittedWidth_ = cam.WindowWidth();
    fittedHeight_ = cam.WindowHeight();
    const View v = ViewOf(rt);
    if (v.halfWidth <= 0 || v.halfHeight <= 0) return;
    const float s = std::min(kReferenceWidth / (2 * v.halfWidth), kReferenceHeight / (2 * v.halfHeight));
    const Vec2 size{kReferenceWidth / s, kReferenceHeight / s};
    image->SetSize(size);

    for (GameObject* copy : copies_) rt.Destroy(copy);
    copies_.clear();
    // A copy mirrored across each edge it meets continues the picture without a seam: the
    // sky goes on into the sky, the hills into the hills.
    const Rect window = cam.WindowWorldBounds();
    const Vec2 centre = Owner().WorldPosition();
    const auto reach = [](float from, float to, float step) {
        return static_cast<int>(std::ceil(std::max(0.f, to - from) / step - 1e-3f));
    };
    const int left = reach(window.x, centre.x - size.x / 2, size.x);
    const int right = reach(centre.x + size.x / 2, window.XMax(), size.x);
    const int below = reach(window.y, centre.y - size.y / 2, size.y);
    const int above = reach(centre.y + size.y / 2, window.YMax(), size.y);
    for (int i = -left; i <= right; ++i) {
        for (int j = -below; j <= above; ++j) {
            if (i == 0 && j == 0) continue;
            GameObject* copy = rt.CreateObject("BackgroundBeside", &Owner());
            copy->SetLocalPosition({size.x * static_cast<float>(i), size.y * static_cast<float>(j)});
            copy->SetLocalScale({i % 2 == 0 ? 1.f : -1.f, j % 2 == 0 ? 1.f : -1.f});
            auto* picture = copy->AddComponent<Image>(copySprite.empty() ? image->Sprite() : copySprite);
            picture->SetSize(size);
            picture->SetColor(image->GetColor());
            if (dressCopy) dressCopy(*picture);
            copies_.push_back(copy);
        }
    }
}

void FillWindow::Fit() {
    Graphic* g = Owner().GetComponent<Graphic>();
    if (!g) return;
    const Rect window = GetRuntime().MainCamera().WindowWorldBounds();
    const Vec2 size{window.width, window.height};
    if (g->Size() != size) g->SetSize(size);
    Owner().SetWorldPosition(window.Center());
}

void RepositionSprite::Start() {
    const View v = ViewOf(GetRuntime());
    const float k = topRight ? 0.5f : -0.5f;
    Owner().SetLocalPosition({v.halfWidth * 2 * k, v.halfHeight * 2 * k});
}

void ScaleToFitRectTransform::Start() {
    const Graphic* g = Owner().GetComponent<Graphic>();
    if (!g || referenceSize == 0) return;
    Owner().SetLocalScale(g->Size().x / referenceSize);
}

void ScaleCanvas::Awake() {
    Runtime& rt = GetRuntime();
    const Camera& cam = rt.MainCamera();
    match_ = cam.Aspect() > kWideAspect ? 1.f : 0.f;
    const View v = ViewOf(rt);
    const float scale = match_ == 1 ? (2 * v.halfHeight) / cam.DesignHeight() : (2 * v.halfWidth) / cam.DesignWidth();
    if (scale > 0) Owner().SetLocalScale(scale);
}

}  // namespace plimsy
