#include "shell/ads/BoardAds.h"

#include "shell/ads/AdServices.h"

namespace plimsy {

void BoardAds::Watch(Signal<>& onLevelComplete) {
    levelComplete_ = onLevelComplete.Connect([] { AdServices::HideBanner(); });
}

void BoardAds::Start() { AdServices::ShowBanner(); }

void BoardAds::OnDestroy() {
    levelComplete_.Disconnect();
    AdServices::HideBanner();
}

}  // namespace plimsy
