#include "runtime/headless/HeadlessApp.h"

#include <cmath>

#include "runtime/RenderPipeline.h"
#include "runtime/Text.h"

namespace plimsy {

HeadlessApp::HeadlessApp(HeadlessAppOptions options)
    : backend_(options.windowWidth, options.windowHeight), step_(options.step > 0 ? options.step : 1.0 / 60.0) {
    runtime_ = std::make_unique<Runtime>(backend_, std::move(options.runtime));
}

HeadlessApp::~HeadlessApp() { runtime_.reset(); }

void HeadlessApp::Frame() {
    // Virtual time: what other threads owe lands in the frame after its request, on every run.
    runtime_->MainThread().AwaitOwed();
    // Sound sees the time the frame is about to reach.
    backend_.Sound().SetNow(runtime_->GetTime().UnscaledNow() + step_);
    runtime_->Frame(step_);
}

void HeadlessApp::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void HeadlessApp::Advance(double seconds) { Frames(static_cast<int>(std::llround(seconds / step_))); }

void HeadlessApp::Touch(int finger, TouchPhase phase, float x, float y) {
    TouchEvent t;
    t.fingerId = finger;
    t.phase = phase;
    t.screenPosition = {x, y};
    backend_.Inject(t);
}

void HeadlessApp::Press(float x, float y, int finger) {
    Touch(finger, TouchPhase::Began, x, y);
    Frame();
}

void HeadlessApp::MoveTo(float x, float y, int finger) {
    Touch(finger, TouchPhase::Moved, x, y);
    Frame();
}

void HeadlessApp::Release(float x, float y, int finger) {
    Touch(finger, TouchPhase::Ended, x, y);
    Frame();
}

void HeadlessApp::Tap(float x, float y, int finger) {
    Press(x, y, finger);
    Release(x, y, finger);
}

void HeadlessApp::Drag(const std::vector<Vec2>& points, double seconds, int finger) {
    if (points.empty()) return;
    Press(points.front().x, points.front().y, finger);
    std::vector<float> lengths{0};
    for (size_t i = 1; i < points.size(); ++i) lengths.push_back(lengths.back() + Distance(points[i - 1], points[i]));
    const int frames = std::max(1, static_cast<int>(std::llround(seconds / step_)));
    for (int f = 1; f <= frames; ++f) {
        const float d = lengths.back() * static_cast<float>(f) / static_cast<float>(frames);
        size_t seg = 1;
        while (seg + 1 < points.size() && lengths[seg] < d) ++seg;
        Vec2 p = points.back();
        if (points.size() > 1) {
            const float span = lengths[seg] - lengths[seg - 1];
            p = span > 0 ? Lerp(points[seg - 1], points[seg], (d - lengths[seg - 1]) / span) : points[seg];
        }
        Touch(finger, TouchPhase::Moved, p.x, p.y);
        if (f == frames) Touch(finger, TouchPhase::Ended, p.x, p.y);
        Frame();
    }
}

void HeadlessApp::Click(float x, float y) {
    MouseEvent down;
    down.action = MouseAction::Down;
    down.screenPosition = {x, y};
    backend_.Inject(down);
    Frame();
    MouseEvent up = down;
    up.action = MouseAction::Up;
    backend_.Inject(up);
    Frame();
}

void HeadlessApp::Scroll(float x, float y, float wheelY) {
    MouseEvent wheel;
    wheel.action = MouseAction::Wheel;
    wheel.screenPosition = {x, y};
    wheel.wheel = {0, wheelY};
    backend_.Inject(wheel);
    Frame();
}

void HeadlessApp::PressKey(Key key) {
    backend_.Inject(KeyEvent{key, true, false});
    Frame();
    backend_.Inject(KeyEvent{key, false, false});
    Frame();
}

void HeadlessApp::Lifecycle(LifecycleKind kind) {
    backend_.Inject(LifecycleEvent{kind});
    Frame();
}

GameObject* HeadlessApp::FindVisible(std::string_view name) const {
    GameObject* found = nullptr;
    const RenderPipeline& renderer = runtime_->Renderer();
    runtime_->ForEachObject([&](GameObject& o) {
        if (o.Name() == name && renderer.WasDrawnWithin(o)) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<std::string> HeadlessApp::TextsOnScreen() const {
    std::vector<std::string> out;
    const RenderPipeline& renderer = runtime_->Renderer();
    runtime_->ForEachObject([&](GameObject& o) {
        if (renderer.WasDrawn(o))
            if (const Text* t = o.GetComponent<Text>()) out.push_back(t->PlainText());
        return false;
    });
    return out;
}

bool HeadlessApp::TextOnScreen(std::string_view part) const {
    for (const std::string& t : TextsOnScreen())
        if (t.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace plimsy
