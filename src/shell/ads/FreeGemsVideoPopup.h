// The free-gems offer: watch a rewarded video, receive "gems_watching_video" gems. The reward is
// shown in the claim popup once the video has closed; a video closed early pays nothing and
// leaves the offer open for another try. Its trigger opens it only while a video is ready.
#pragma once

#include <memory>
#include <string_view>

#include "engagement/FreeGemsVideoOffer.h"
#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class Item;
class ItemView;
class PopupManager;
class Text;

class FreeGemsVideoTrigger : public PopupTrigger {
public:
    static constexpr std::string_view kKind = "FreeGemsVideoTrigger";
    using PopupTrigger::PopupTrigger;
    bool IsConditionsMet() override;
    // Before the trigger data is read, so the data's trigger of this kind gets its condition.
    static void RegisterKind();
};

class FreeGemsVideoPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "FreeGemsVideoPopup";
    static constexpr std::string_view kTriggerName = "FreeGemsVideoTrigger";
    static plimsy::Template MakeTemplate();

    // The claim waits, frame by frame, for the video to close.
    FreeGemsVideoPopup() { SetWantsUpdate(true); }

    Handle<Text> amountText;
    Handle<GameObject> itemTransform;
    Handle<Button> watchButton;
    Handle<Button> closeButton;
    Handle<PopupManager> popupManager;
    PopupTriggerPtr claimPopup;
    // Null: the shipped "free_gems_video" item.
    const Item* rewardItem = nullptr;

    void Inject(const DiContainer& container) override;
    void WatchVideo();
    bool Watching() const { return offer_ && offer_->Watching(); }
    ItemView* RewardView() const { return view_.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void Claim();

    std::unique_ptr<FreeGemsVideoOffer> offer_;
    Handle<ItemView> view_;
    ScopedConnection watchClicked_;
    ScopedConnection closeClicked_;
};

}  // namespace plimsy
