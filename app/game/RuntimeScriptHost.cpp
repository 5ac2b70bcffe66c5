#include "RuntimeScriptHost.h"

#include <cmath>

#include "PngWriter.h"
#include "platform/DateTime.h"
#include "runtime/Camera.h"
#include "runtime/RenderPipeline.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"

namespace plimsy {

double RuntimeScriptHost::Now() const { return runtime_.GetTime().UnscaledNow(); }

void RuntimeScriptHost::SetClock(DateTime localNow) { Clock::SetOverride(localNow, 0, ClockPace::GameTime); }

void RuntimeScriptHost::AdvanceClock(double days) {
    // From the device's own clock too: its zone's offset stays as it is.
    const DateTime local = Clock::Now();
    const int64_t offsetSeconds = std::llround(static_cast<double>(local.Ticks() - Clock::UtcNow().Ticks()) /
                                               DateTime::kTicksPerSecond);
    Clock::SetOverride(local.AddDays(days), offsetSeconds, ClockPace::GameTime);
}

Vec2 RuntimeScriptHost::DesignToWindow(Vec2 design) const {
    // Relative to the camera, so the design stays put in the window wherever the camera looks.
    const Camera& cam = runtime_.MainCamera();
    const Vec2 world = cam.Position() + Vec2{design.x - cam.DesignWidth() / 2, cam.DesignHeight() / 2 - design.y};
    return cam.WorldToScreen(world);
}

std::string RuntimeScriptHost::ActiveScene() const {
    if (hooks_.activeScene) return hooks_.activeScene();
    return runtime_.Scenes().ActiveSceneName();
}

std::string RuntimeScriptHost::TopPopup() const { return hooks_.topPopup ? hooks_.topPopup() : std::string(); }

std::vector<std::string> RuntimeScriptHost::TextsOnScreen() const {
    std::vector<std::string> out;
    const RenderPipeline& renderer = runtime_.Renderer();
    runtime_.ForEachObject([&](GameObject& o) {
        if (renderer.WasDrawn(o))
            if (const Text* t = o.GetComponent<Text>()) out.push_back(t->PlainText());
        return false;
    });
    return out;
}

std::string RuntimeScriptHost::Screenshot(const std::string& path) {
    const auto picture = runtime_.CaptureFrame();
    if (!picture) return "nothing captured";
    const std::string error = WritePng(*picture, path);
    return error.empty() ? error : "screenshot " + path + ": " + error;
}

}  // namespace plimsy
