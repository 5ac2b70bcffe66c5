// The banner of the board screen: up while the board is on screen, down once the level's
// completion starts and when the board goes away.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class BoardAds : public Component {
public:
    BoardAds() { SetWantsUpdate(false); }
    void Watch(Signal<>& onLevelComplete);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    ScopedConnection levelComplete_;
};

}  // namespace plimsy
