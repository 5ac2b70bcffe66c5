// The backend without a window: a recording renderer with software captures, recorded sound,
// a queue of injected input events (delivered at the next frame's input step) and a log of the
// links the game asked to open. Window pixels equal design units at the default 750 x 1334.
#pragma once

#include <string>
#include <vector>

#include "platform/Backend.h"
#include "runtime/headless/HeadlessAudio.h"
#include "runtime/headless/HeadlessRenderer.h"

namespace plimsy {

class HeadlessBackend : public IBackend {
public:
    explicit HeadlessBackend(int windowWidth = 750, int windowHeight = 1334) : window_{windowWidth, windowHeight} {}

    IRenderBackend& Renderer() override { return renderer_; }
    IAudioBackend& Audio() override { return audio_; }
    void PollEvents(std::vector<InputEvent>& out) override;
    WindowSize Window() const override { return window_; }
    std::string PlatformName() const override { return platform_; }
    bool OpenUrl(std::string_view url) override;

    void Inject(InputEvent event) { pending_.push_back(std::move(event)); }
    void SetWindowSize(int width, int height) { window_ = {width, height}; }
    void SetPlatformName(std::string name) { platform_ = std::move(name); }
    HeadlessRenderer& Recorder() { return renderer_; }
    const HeadlessRenderer& Recorder() const { return renderer_; }
    HeadlessAudio& Sound() { return audio_; }
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

private:
    HeadlessRenderer renderer_;
    HeadlessAudio audio_;
    WindowSize window_;
    std::string platform_ = "Headless";
    std::vector<InputEvent> pending_;
    std::vector<std::string> opened_;
};

}  // namespace plimsy
