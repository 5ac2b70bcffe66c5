#include "shell/ScreenFitting.h"

#include <algorithm>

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

void ScaleFitScreen::Start() {
    Image* image = Owner().GetComponent<Image>();
    if (!image) return;
    const View v = ViewOf(GetRuntime());
    if (v.halfWidth <= 0 || v.halfHeight <= 0) return;
    const float s = std::min(kReferenceWidth / (2 * v.halfWidth), kReferenceHeight / (2 * v.halfHeight));
    image->SetSize({kReferenceWidth / s, kReferenceHeight / s});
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
