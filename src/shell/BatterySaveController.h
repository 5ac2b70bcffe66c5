// The frame-rate saver: while nobody touches the screen for delayUntilToggleDownSeconds, only
// every third frame is drawn; a touch (or a held mouse button) brings every frame back at once.
// ForceHighRendering keeps every frame drawn for a while (scene switches, long animations).
#pragma once

#include <string_view>

#include "shell/Singleton.h"

namespace plimsy {

class BatterySaveController : public Singleton<BatterySaveController> {
public:
    static constexpr std::string_view kTypeName = "BatterySaveController";
    static constexpr int kFrameRate = 60;
    static constexpr int kSaverFrameRate = 40;
    static constexpr int kIdleRenderInterval = 3;

    float delayUntilToggleDownSeconds = 10;
    double timeForInput = 0;
    double extraTime = 0;
    bool ExtraBatterySaveMode = false;

    void ForceHighRendering(float forSeconds);

protected:
    void Awake() override;
    void Update() override;

private:
    void FullRate();
};

}  // namespace plimsy
