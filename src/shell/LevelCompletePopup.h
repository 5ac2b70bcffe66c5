// The screen after the last word of a level. It turns the board's tiles into bubbles that fly
// into the brilliance counter, runs the pack progress and today's brilliance, and hands out the
// rewards of the moment (the finished pack's gift, then the daily brilliance gift, as the level
// reward rules decide and pay them) through the claim popup. When the player has seen everything it raises
// AnimationsDone, which the level controller waits for before it goes on to the next level.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "LevelGeneration/Types.h"
#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "runtime/Task.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/LevelCompleteParameters.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class BrillianceController;
class BrillianceIndicator;
class Button;
class GameController;
class GameGrid;
class GiftPicture;
class Image;
class Item;
class ParticleSystem;
class PopupManager;
class Slider;
class Text;
class TileActive;

class LevelCompletePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "LevelCompletePopup";
    static constexpr std::string_view kTriggerName = "LevelCompleteTrigger";
    static plimsy::Template MakeTemplate();

    LevelCompletePopup() { SetWantsUpdate(true); }

    // Where the bubbles fly to, world units: the top of the all-time counter.
    static constexpr Vec2 kBubbleTarget{0, 510};

    enum class Stage { SetUp, TilesLeave, BubblesFlying, BarsAndGifts, Waiting, Claiming, Done };

    // What every level-complete popup of the game session shares, kept in the session.
    struct SessionState {
        // False while a level-complete popup is running; the level controller waits for it.
        bool animationsDone = true;
        // The claim popup and the brilliance introduction; null: none is shown.
        PopupTriggerPtr claimTrigger;
        PopupTriggerPtr brillianceIntroTrigger;
    };
    static SessionState& Session();
    static bool AnimationsDone() { return Session().animationsDone; }

    Handle<Text> tapToClose;
    std::vector<Handle<ParticleSystem>> particles;
    Handle<GameObject> logo;
    Handle<GameObject> claimBlocker;
    Handle<Button> claimButton;
    Handle<GameObject> giftBox;
    Handle<GameObject> giftBoxBrilliance;
    Handle<GameObject> rewardContent;
    Handle<Slider> progressBar;
    Handle<Text> progressText;
    Handle<Text> counterText;
    Handle<GameObject> sliderParticle;
    Handle<GameObject> brillianceContent;
    Handle<BrillianceIndicator> brillianceIndicator;
    Handle<BrillianceIndicator> totalBrillianceIndicator;
    Handle<GameObject> packIndicator;
    Handle<Image> packImage;
    Handle<Text> eventPackName;
    Handle<Text> eventPackText;
    Handle<GameGrid> gameGrid;
    Handle<GameController> gameController;
    Handle<PopupManager> popupManager;
    Handle<BrillianceController> brillianceController;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void ClaimReward();
    void ClaimBrillianceReward();
    void ClosePopup();

    const LevelCompleteParameters& LevelParameters() const { return parameters_; }
    Stage CurrentStage() const { return stage_; }
    bool IsSetup() const { return isSetup_; }
    bool AllDone() const { return allDone_; }
    bool WaitForCloseClick() const { return waitForCloseClick_; }
    int BubblesReachedTarget() const { return bubblesReachedTarget_; }
    GiftPicture* ItemView() const { return itemView_.Get(); }
    GiftPicture* ItemViewBrilliance() const { return itemViewBrilliance_.Get(); }
    // Claim popups opened so far, and the amounts they were opened for.
    const std::vector<int32_t>& ClaimsShown() const { return claimsShown_; }
    // The pack progress the bar and text show (p of the pack's levels).
    int32_t ProgressShown() const { return progress_; }
    GameModeType Mode() const;
    bool GoalCompleted() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Task Choreography();
    void FlyBubbles(const std::vector<TileActive*>& tiles);
    void BubbleHitTarget();
    TweenSequence ProgressBars();
    void ChainNext(bool afterPackReward);
    void Unchain();
    void RunNext();
    bool OpenClaimPopup(GiftPicture* picture, const Item& item, int32_t amount);

    LevelCompleteParameters parameters_;
    Stage stage_ = Stage::SetUp;
    bool isSetup_ = false;
    bool allDone_ = false;
    bool waitForCloseClick_ = false;
    int bubblesReachedTarget_ = 0;
    int tileCount_ = 0;
    int32_t progress_ = 0;
    float s_ = 0.7f;
    Handle<GiftPicture> itemView_;
    Handle<GiftPicture> itemViewBrilliance_;
    std::vector<int32_t> claimsShown_;
    uint64_t coveredUntilFrame_ = 0;
    ScopedConnection clicked_;
    enum class NextStep { None, ClaimBrilliance, Close };
    NextStep pendingNext_ = NextStep::None;
    ScopedConnection chained_;
};

}  // namespace plimsy
