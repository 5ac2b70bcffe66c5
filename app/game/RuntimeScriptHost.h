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
    // optional: the board and record readers of the game (IScriptHost's defaults without them)
    std::function<std::optional<std::vector<Vec2>>(int, std::string&)> wordPath;
    std::function<std::optional<std::vector<Vec2>>(std::string&)> bonusWordPath;
    std::function<std::optional<std::string>(const std::string&, std::string&)> recordField;
    std::function<std::optional<Vec2>(const std::string&)> buttonPoint;
    std::function<int()> wordsLeft;
    std::function<std::optional<Vec2>(bool)> moveOnPoint;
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
    std::optional<std::vector<Vec2>> WordPath(int word, std::string& error) override {
        return hooks_.wordPath ? hooks_.wordPath(word, error) : IScriptHost::WordPath(word, error);
    }
    std::optional<std::vector<Vec2>> BonusWordPath(std::string& error) override {
        return hooks_.bonusWordPath ? hooks_.bonusWordPath(error) : IScriptHost::BonusWordPath(error);
    }
    std::optional<Vec2> MoveOnPoint(bool withShade) override {
        return hooks_.moveOnPoint ? hooks_.moveOnPoint(withShade) : IScriptHost::MoveOnPoint(withShade);
    }
    int WordsLeft() override { return hooks_.wordsLeft ? hooks_.wordsLeft() : IScriptHost::WordsLeft(); }
    std::optional<Vec2> ButtonPoint(const std::string& name) override {
        return hooks_.buttonPoint ? hooks_.buttonPoint(name) : IScriptHost::ButtonPoint(name);
    }
    // The device clock of the whole process (Clock), set to run on with this runtime's frames.
    void SetClock(DateTime localNow) override;
    void AdvanceClock(double days) override;
    std::optional<std::string> RecordField(const std::string& field, std::string& error) override {
        return hooks_.recordField ? hooks_.recordField(field, error) : IScriptHost::RecordField(field, error);
    }

private:
    Runtime& runtime_;
    RuntimeScriptHostHooks hooks_;
};

}  // namespace plimsy
