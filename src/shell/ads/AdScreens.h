// Draws the test ads on top of every scene and turns taps on them into the player's actions on
// the test network: the banner at the bottom, the full-screen interstitial with its close
// button, and the rewarded video with its countdown (closing it early pays nothing). It also
// drives the network's clock and takes the banner down the moment the player owns the
// ad-free item.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "services/local/TestAdNetwork.h"

namespace plimsy {

class Text;

class AdScreens : public Component {
public:
    static constexpr int kSortingOrder = 5000;
    // Low enough to clear the hint buttons' prices at the bottom of the board.
    static constexpr float kBannerHeight = 80;

    // The drawn parts (tests and scripts look for them by name too).
    Handle<GameObject> banner;
    Handle<GameObject> interstitial;
    Handle<GameObject> rewarded;
    Handle<Text> countdownText;
    Handle<GameObject> progressFill;
    Handle<GameObject> closeHint;

    void Refresh(const TestAdView& view);

protected:
    void Awake() override;
    void Update() override;

private:
    void Build();
    TestAdNetwork* Network() const;

    ScopedConnection changed_;
    TestAdNetwork* connectedTo_ = nullptr;
    int shownSeconds_ = -1;
};

}  // namespace plimsy
