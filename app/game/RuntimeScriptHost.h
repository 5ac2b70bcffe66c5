// The script host over a live Runtime, whatever its backend: time and texts from the runtime,
// input through the backend's injection, scene and popup names from the game when it provides
// them (the active scene's name otherwise; no popups).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ScriptRunner.h"

namespace plimsy {

class Runtime;

struct RuntimeScriptHostHooks {
    std::function<void(const InputEvent&)> inject;
    std::function<std::string()> activeScene;  // optional
    std::function<std::string()> topPopup;     // optional
};

class RuntimeScriptHost : public IScriptHost {
public:
    RuntimeScriptHost(Runtime& runtime, RuntimeScriptHostHooks hooks) : runtime_(runtime), hooks_(std::move(hooks)) {}

    double Now() const override;
    void Inject(const InputEvent& event) override { hooks_.inject(event); }
    Vec2 DesignToWindow(Vec2 design) const override;
    std::string ActiveScene() const override;
    std::string TopPopup() const override;
    std::vector<std::string> TextsOnScreen() const override;
    std::string Screenshot(const std::string& path) override;

private:
    Runtime& runtime_;
    RuntimeScriptHostHooks hooks_;
};

}  // namespace plimsy
