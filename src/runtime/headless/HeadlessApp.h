// A runtime over the headless backend with a virtual clock, for tests, scripts and CI:
//
//   HeadlessApp app;                    // 750 x 1334 window, 60 frames a second
//   app.Advance(1.5);                   // exactly 90 frames
//   app.Tap(375, 600);                  // finger down in one frame, up in the next
//   app.Drag({{375, 900}, {375, 300}}, 0.5);
//   EXPECT_TRUE(app.FindVisible("PlayButton"));
//
// Positions are window pixels (origin top-left, y down), which equal design units with the
// default window. Every input helper runs the frames it needs and returns after them. Each
// frame first waits for the answers other threads owe the main thread (MainThreadQueue::Owe),
// so a worker's answer lands in the frame after its request however loaded the machine is.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Runtime.h"
#include "runtime/headless/HeadlessBackend.h"

namespace plimsy {

struct HeadlessAppOptions {
    int windowWidth = 750;
    int windowHeight = 1334;
    double step = 1.0 / 60.0;
    RuntimeOptions runtime;
};

class HeadlessApp {
public:
    explicit HeadlessApp(HeadlessAppOptions options = {});
    ~HeadlessApp();

    Runtime& Rt() { return *runtime_; }
    HeadlessBackend& Backend() { return backend_; }
    double Step() const { return step_; }

    void Frame();
    void Frames(int count);
    // Runs round(seconds / step) frames.
    void Advance(double seconds);

    void Tap(float x, float y, int finger = 0);
    void Press(float x, float y, int finger = 0);
    void MoveTo(float x, float y, int finger = 0);
    void Release(float x, float y, int finger = 0);
    // Down at the first point, then along the polyline (evenly by length) for `seconds`, one move
    // per frame, lifting at the last point.
    void Drag(const std::vector<Vec2>& points, double seconds, int finger = 0);
    void Click(float x, float y);  // with the mouse
    void Scroll(float x, float y, float wheelY);
    // Down in one frame, up in the next.
    void PressKey(Key key);
    void Lifecycle(LifecycleKind kind);
    // Delivered in the next frame.
    void Inject(InputEvent event) { backend_.Inject(std::move(event)); }

    // An active object of that name that (or anything below which) the last rendered frame drew.
    GameObject* FindVisible(std::string_view name) const;
    bool IsVisible(std::string_view name) const { return FindVisible(name) != nullptr; }
    // The plain text of every Text drawn in the last rendered frame, in hierarchy order.
    std::vector<std::string> TextsOnScreen() const;
    bool TextOnScreen(std::string_view part) const;
    std::shared_ptr<Picture> Capture() { return runtime_->CaptureFrame(); }

    const std::vector<std::string>& OpenedUrls() const { return backend_.OpenedUrls(); }
    HeadlessAudio& Audio() { return backend_.Sound(); }
    const RecordedFrame& LastFrame() const { return backend_.Recorder().LastFrame(); }

private:
    void Touch(int finger, TouchPhase phase, float x, float y);

    HeadlessBackend backend_;
    std::unique_ptr<Runtime> runtime_;
    double step_;
};

}  // namespace plimsy
