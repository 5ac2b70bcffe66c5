// The end of a level (the in-level brilliance, the gems of the bonus words, the tiles turning
// into bubbles, the bars) plays at its own pace for a player who watches; a tap runs the rest
// of it several times faster, up to where the level-complete screen waits for the player. The
// choreography itself is untouched: every step and every grant still happens, only game time
// runs faster meanwhile.
#pragma once

#include <functional>

#include "runtime/Component.h"

namespace plimsy {

class LevelEndFastForward : public Component {
public:
    static constexpr float kSpeed = 5;

    LevelEndFastForward() { SetWantsUpdate(true); }

    // True while the level is ending; empty: from the start.
    std::function<bool()> levelEnding;

    bool FastForwarding() const { return fast_ && !finished_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Finish();

    bool fast_ = false;
    bool finished_ = false;
    float normalScale_ = 1;
};

}  // namespace plimsy
