#include "shell/LevelCompletePopup.h"

#include <string>

#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/SpriteNames.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "state/RemoteConfigs.h"
#ifdef PLIMSY_ECONOMY_LINKED
#include "economy/CommerceMethods.h"
#endif

namespace plimsy {

bool LevelCompletePopup::AnimationsDone = true;
const Item* LevelCompletePopup::packRewardItem = nullptr;
CommerceMethods* LevelCompletePopup::commerce = nullptr;

Template LevelCompletePopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<LevelCompletePopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {620, 760});
                GameObject* logo = ui::Child(*panel, "Logo", {0, 280});
                ui::AddImage(*logo, sprites::LogoMark, {120, 120});
                Text* title = ui::Label(*panel, "Title", "Level complete!", 50, palette::Ink, {560, 70}, {0, 180},
                                        "LEVEL_COMPLETE_TITLE");
                title->SetBold(true);
                popup->title = title;

                GameObject* reward = ui::Child(*panel, "RewardContent", {0, 70});
                popup->rewardContent = reward;
                ui::Label(*reward, "PackLabel", "Pack progress", 30, palette::InkMuted, {500, 44}, {0, 50},
                          "LEVEL_COMPLETE_PACK");
                GameObject* bar = ui::Child(*reward, "ProgressBar", {0, 0});
                GameObject* track = ui::Child(*bar, "Track");
                ui::AddSliced(*track, sprites::ProgressTrack, {460, 46}, 23);
                GameObject* fill = ui::Child(*bar, "Fill");
                SlicedImage* fillImage = ui::AddSliced(*fill, sprites::ProgressFill, {0, 30}, 15, palette::FillGreen);
                bar->AddComponent<HitShape>()->SetRect({444, 30});
                auto* slider = bar->AddComponent<Slider>();
                slider->SetInteractable(false);
                slider->SetFill(fillImage);
                popup->progressBar = slider;
                popup->progressText = ui::Label(*reward, "ProgressText", "0/0", 32, palette::Ink, {300, 44}, {0, -50});

                popup->packRewardText =
                    ui::Label(*panel, "PackRewardText", "", 36, palette::Ink, {560, 50}, {0, -60});
                popup->bonusText = ui::Label(*panel, "BonusText", "", 30, palette::InkMuted, {560, 44}, {0, -120});
                GameObject* next = ui::MakeButton(*panel, "NextButton", ui::ButtonStyle::Primary, {380, 120},
                                                  {0, -270}, "Next", "BUTTON_NEXT", 48);
                popup->nextButton = next->GetComponent<Button>();
            }};
}

void LevelCompletePopup::Awake() { AnimationsDone = false; }

void LevelCompletePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void LevelCompletePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    AnimationsDone = false;
    if (auto* p = dynamic_cast<LevelCompleteParameters*>(parameters.get())) parameters_ = *p;
    const int32_t levels = parameters_.packLevels;
    progress_ = parameters_.packCompleted ? levels : parameters_.levelIndex;
    if (GameObject* reward = rewardContent.Get()) reward->SetActive(levels > 0 && !parameters_.comingSoonPack);
    if (Slider* bar = progressBar.Get()) {
        bar->SetRange(0, static_cast<float>(levels > 0 ? levels : 1));
        bar->SetValueWithoutNotify(static_cast<float>(progress_));
    }
    if (Text* t = progressText.Get()) t->SetText(std::to_string(progress_) + "/" + std::to_string(levels));
    if (Text* t = packRewardText.Get()) {
        const bool reward = parameters_.packCompleted && packRewardItem;
        t->SetText(reward ? "Pack complete! +" +
                                std::to_string(RemoteConfigs::GetInteger(RemoteConfigs::GemsPackComplete)) + " gems"
                          : "");
        t->Owner().SetActive(reward);
    }
    if (Text* t = bonusText.Get()) {
        t->SetText("Bonus words: +" + std::to_string(parameters_.bonusGems) + " gems");
        t->Owner().SetActive(parameters_.bonusGems > 0);
    }
    if (Button* b = nextButton.Get()) clicked_ = b->OnClick.Connect([this] { Next(); });
    isSetup_ = true;
}

void LevelCompletePopup::ClaimReward() {
    if (!isSetup_ || claimed_ || !parameters_.packCompleted || !packRewardItem) return;
    claimed_ = true;
    const int32_t amount = RemoteConfigs::GetInteger(RemoteConfigs::GemsPackComplete);
#ifdef PLIMSY_ECONOMY_LINKED
    CommerceMethods& shop = commerce ? *commerce : CommerceMethods::Instance();
    // A failed grant is not retried; the level still goes on.
    shop.PurchaseItem(*packRewardItem, amount, false, [](bool ok) {
        if (ok) Log::Info("update valid");
    });
#else
    (void)amount;
#endif
}

void LevelCompletePopup::Next() {
    if (!isSetup_ || AnimationsDone) return;
    ClaimReward();
    if (Button* b = nextButton.Get()) b->SetInteractable(false);
    AnimationsDone = true;
}

}  // namespace plimsy
