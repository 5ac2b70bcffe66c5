// The in-level teacher: a hand that traces a word still hidden when the player is idle or keeps
// tapping without tracing, and the two one-time pointers (the bonus bag after the first bonus
// word, the hint button on the configured level, with that hint made free). The pointers are
// shown by the shell's tutorial popup through showTutorialPopup; without it they only set their
// device keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math2D.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Task.h"

namespace plimsy {

class GameController;
class GameGrid;
class GameObject;
class HintController;
class Image;

// What the helper asks the shell's tutorial popup to show.
struct TutorialPopupRequest {
    std::string locText;  // localisation key of the text
    GameObject* objectToHighlight = nullptr;
    bool showFinger = true;
    float fingerOffset = -40;
};

class TutorialHelper : public Component {
public:
    // Touches within this many world units of where they began count as a tap.
    static constexpr float kTapRadius = 5;
    static constexpr float kBonusFingerOffset = -40;
    static constexpr float kHintFingerOffset = -55;
    static constexpr float kBonusPointerDelay = 1.1f;
    static constexpr const char* kHintTextKey = "TUTORIAL_HINT_TEXT";
    static constexpr const char* kBonusWordTextKey = "TUTORIAL_BONUS_WORD_TEXT";

    float timeBeforeInactivity = 5;
    std::string hintText = kHintTextKey;
    std::string bonusWordText = kBonusWordTextKey;
    GameController* gameController = nullptr;
    GameGrid* gameGrid = nullptr;
    GameObject* bonusWordBag = nullptr;
    HintController* hintButton = nullptr;
    // Opens the tutorial popup (closing when its shade is tapped). Empty: nothing shown.
    std::function<void(const TutorialPopupRequest&)> showTutorialPopup;
    // Keeps every frame drawn for the given seconds while the hand moves. Empty: nothing.
    std::function<void(float)> keepFullFrameRate;
    // Whether a popup covers the board (the idle hand waits and touches are not counted).
    std::function<bool()> isPopupShowing;

    void HandleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase);
    void ShowHint();
    // Index into the level's sequences: the first one no found word matches, else the last.
    // -1 without a level or words.
    int GetFirstNotFoundSeq() const;
    void HideHint();
    void OnLevelComplete();
    void ShowBonusBagTutorial(const std::string& word);
    void ShowUserHowToUseHint();
    // For demonstration recordings: the hand runs once along the given sequence, at the pace the
    // board's finish animation adds its tiles (0.15 s, then 0.4 s a tile).
    void AnimateFingerSequenceForAd(size_t sequenceIndex);

    bool ShowHints() const { return showHints; }
    bool ContinueLooping() const { return continueLooping; }
    bool IsRunning() const { return isRunning; }
    bool AllHintsShown() const { return allHintsShown; }
    int CurrentTapCount() const { return currentTapCount; }
    const std::vector<Vec2>& Waypoints() const { return waypoints; }
    // The hand, made on first use; null before.
    GameObject* Hand() const { return handInstance; }
    bool StartupDone() const { return startupDone_; }

protected:
    void Start() override;
    void Update() override;

private:
    Task Startup();
    Task LoopHint(float multiplier, float waitInterval);
    Task RunFingerForAd(std::vector<Vec2> points);
    Task PointAtBagLater();
    void MakeHand();
    // Board-local centres of the tiles of a level sequence, in word order.
    std::vector<Vec2> SequencePoints(size_t index) const;
    double Now() const;

    GameObject* handInstance = nullptr;
    Image* handImage_ = nullptr;
    bool showHints = false;
    bool continueLooping = false;
    bool isRunning = false;
    std::vector<Vec2> waypoints;
    Vec2 startPos{};
    double currentInactivityTime = 0;
    int currentTapCount = 0;
    bool allHintsShown = true;
    bool startupDone_ = false;
    bool mouseHeld_ = false;
    uint64_t loopGeneration_ = 0;  // a new loop or a hide ends the routine of the previous one
    ScopedConnection levelComplete_;
    ScopedConnection bonusWordFound_;
};

}  // namespace plimsy
