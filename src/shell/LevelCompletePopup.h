// The screen after the last word of a level: the pack's progress, the gems of the bonus words,
// the pack reward when the level finished its pack, and a Next button. Next grants the pack
// reward (once) and raises AnimationsDone, which the level controller waits for before it goes
// on to the next level.
#pragma once

#include <memory>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/LevelCompleteParameters.h"

namespace plimsy {

class Button;
class CommerceMethods;
class GameObject;
class Item;
class PopupManager;
class Slider;
class Text;

class LevelCompletePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "LevelCompletePopup";
    static constexpr std::string_view kTriggerName = "LevelCompleteTrigger";
    static plimsy::Template MakeTemplate();

    // One value for the process: false while a level-complete popup is running.
    static bool AnimationsDone;
    // The pack reward's item (the pack-complete gems); null: no pack reward.
    static const Item* packRewardItem;
    // Null: the process-wide commerce.
    static CommerceMethods* commerce;

    Handle<Text> title;
    Handle<Text> progressText;
    Handle<Slider> progressBar;
    Handle<GameObject> rewardContent;
    Handle<Text> packRewardText;
    Handle<Text> bonusText;
    Handle<Button> nextButton;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void ClaimReward();
    void Next();

    const LevelCompleteParameters& LevelParameters() const { return parameters_; }
    bool RewardClaimed() const { return claimed_; }
    // The pack progress the bar and text show (p of the pack's levels).
    int32_t ProgressShown() const { return progress_; }

protected:
    void Awake() override;

private:
    LevelCompleteParameters parameters_;
    bool isSetup_ = false;
    bool claimed_ = false;
    int32_t progress_ = 0;
    ScopedConnection clicked_;
};

}  // namespace plimsy
