#include "TutorialHelper.h"

#include <algorithm>
#include <cmath>

#include "GameController.h"
#include "GameGrid.h"
#include "HintController.h"
#include "LevelGeneration/LevelDefinition.h"
#include "TileActive.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "state/DeviceKeyNames.h"
#include "state/RemoteConfigs.h"

namespace plimsy {

namespace {

constexpr int kProgramFinger = -1;
// The picture is drawn so that the fingertip sits on the hand object's origin.
constexpr float kHandWidth = 112, kHandHeight = 140;
constexpr Vec2 kFingertipOffset{11.2f, -65};
// Above every tile and the traced path, below popups.
constexpr int kHandSortingOrder = 500;

// Position along a polyline at fraction t of its length.
Vec2 AlongPath(const std::vector<Vec2>& points, float t) {
    if (points.empty()) return {};
    if (points.size() == 1 || t <= 0) return points.front();
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).Length();
    if (total <= 0 || t >= 1) return points.back();
    float want = total * t;
    for (size_t i = 1; i < points.size(); ++i) {
        const float seg = (points[i] - points[i - 1]).Length();
        if (want <= seg && seg > 0) return points[i - 1] + (points[i] - points[i - 1]) * (want / seg);
        want -= seg;
    }
    return points.back();
}

bool KeyPresent(const DeviceIntKey& key) { return DeviceKeys::Get().HasKey(key.name); }

}  // namespace

double TutorialHelper::Now() const { return GetRuntime().GetTime().Now(); }

void TutorialHelper::Start() { StartCoroutine(Startup()); }

Task TutorialHelper::Startup() {
    while (!gameController || !gameController->LevelLoaded || !gameController->CurrentLevel()) co_await NextFrame{};
    showHints = gameController->CurrentLevel()->showHint;
    currentInactivityTime = Now();
    if (gameController->GetGameModeType() == GameModeType::Daily) {
        startupDone_ = true;
        co_return;
    }
    levelComplete_ = gameController->OnLevelComplete.Connect([this] { OnLevelComplete(); });
    if (!KeyPresent(DeviceKeyNames::BonusWordTutorialUsed)) {
        bonusWordFound_ = gameController->OnWordBagFound.Connect(
            [this](const std::string& word) { ShowBonusBagTutorial(word); });
        allHintsShown = false;
    }
    co_await WaitForSeconds{0.3};
    startupDone_ = true;
    if (gameController->IsLevelComplete()) co_return;
    if (!KeyPresent(DeviceKeyNames::HintTutorialUsed) &&
        gameController->CurrentLevel()->Id >= RemoteConfigs::GetInteger(RemoteConfigs::HintTutorialOnLevel)) {
        allHintsShown = false;
        ShowUserHowToUseHint();
    }
    if (!showHints && allHintsShown) SetEnabled(false);
}

void TutorialHelper::Update() {
    if (!showHints || !startupDone_) return;
    if (!continueLooping && Now() > currentInactivityTime + timeBeforeInactivity) {
        currentInactivityTime = Now();
        // A popup over the board would hide the hand; the idle clock simply starts again.
        if (!(isPopupShowing && isPopupShowing())) {
            ShowHint();
            Log::Info("inactivity detected");
        }
    }
    const Input& input = GetRuntime().GetInput();
    if (input.TouchCount() > 0) {
        const TouchState& touch = input.GetTouch(0);
        HandleTouch(touch.fingerId, touch.position, touch.phase);
        return;
    }
    if (input.GetMouseButtonDown(MouseButton::Left)) HandleTouch(10, input.MousePosition(), TouchPhase::Began);
    else if (input.GetMouseButton(MouseButton::Left)) {
        // Holding still is not yet a drag; moving away from the press is.
        const bool moved = (input.MousePosition() - startPos).Length() > kTapRadius;
        HandleTouch(10, input.MousePosition(), moved ? TouchPhase::Moved : TouchPhase::Stationary);
    }
    if (input.GetMouseButtonUp(MouseButton::Left)) HandleTouch(10, input.MousePosition(), TouchPhase::Ended);
}

void TutorialHelper::HandleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase) {
    if (touchFingerId != kProgramFinger && isPopupShowing && isPopupShowing()) return;
    currentInactivityTime = Now();
    switch (touchPhase) {
        case TouchPhase::Began: startPos = touchPosition; break;
        case TouchPhase::Moved:
            if ((touchPosition - startPos).Length() > kTapRadius) HideHint();
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if ((touchPosition - startPos).Length() <= kTapRadius) {
                if (++currentTapCount > 2) ShowHint();
            } else {
                currentTapCount = 0;
            }
            break;
        default: break;
    }
}

int TutorialHelper::GetFirstNotFoundSeq() const {
    if (!gameController || !gameController->CurrentLevel()) return -1;
    const auto& sequences = gameController->CurrentLevel()->sequences;
    if (sequences.empty()) return -1;
    for (size_t i = 0; i < sequences.size(); ++i) {
        bool found = false;
        for (const WordSequence& w : gameController->FoundSequences())
            found = found || w.EqualsToSequence(sequences[i]);
        if (!found) return static_cast<int>(i);
    }
    return static_cast<int>(sequences.size() - 1);
}

std::vector<Vec2> TutorialHelper::SequencePoints(size_t index) const {
    std::vector<Vec2> points;
    if (!gameGrid || !gameController || !gameController->CurrentLevel()) return points;
    const auto& sequences = gameController->CurrentLevel()->sequences;
    if (index >= sequences.size()) return points;
    for (const GridPosition& p : sequences[index].positions)
        if (TileActive* t = gameGrid->ActiveGrid(p.x, p.y)) points.push_back(t->Owner().WorldPosition());
    return points;
}

void TutorialHelper::MakeHand() {
    if (handInstance) return;
    GameObject* parent = gameGrid ? &gameGrid->Owner() : &Owner();
    handInstance = GetRuntime().CreateObject("TutorialHand", parent);
    handInstance->SetSortingOrder(kHandSortingOrder);
    GameObject* picture = GetRuntime().CreateObject("HandPicture", handInstance);
    picture->SetLocalPosition(kFingertipOffset);
    handImage_ = picture->AddComponent<Image>("board/hand");
    handImage_->SetSize({kHandWidth, kHandHeight});
    handImage_->SetAlpha(0);
    handInstance->SetActive(false);
}

void TutorialHelper::ShowHint() {
    if (continueLooping || isRunning) return;
    const int index = GetFirstNotFoundSeq();
    if (index < 0) return;
    MakeHand();
    waypoints = SequencePoints(static_cast<size_t>(index));
    if (waypoints.empty()) return;
    continueLooping = true;
    StartCoroutine(LoopHint(0.5f, 1));
}

Task TutorialHelper::LoopHint(float multiplier, float waitInterval) {
    const uint64_t generation = ++loopGeneration_;
    while (continueLooping && generation == loopGeneration_) {
        if (keepFullFrameRate) keepFullFrameRate(20);
        isRunning = true;
        handImage_->SetAlpha(0);
        handInstance->SetWorldPosition(waypoints.front());
        handInstance->SetActive(true);
        // Fade in, trace, rest on the last letter, fade out; a drag or the level's end cuts it short.
        const float travel = multiplier * static_cast<float>(waypoints.size());
        const float fadeIn = 0.1f, fadeOut = 0.1f;
        const float total = fadeIn + travel + waitInterval + fadeOut;
        for (float t = 0; t < total && generation == loopGeneration_; t += GetRuntime().GetTime().DeltaTime()) {
            float alpha = 1, along = 0;
            if (t < fadeIn) alpha = t / fadeIn;
            else if (t < fadeIn + travel) along = (t - fadeIn) / travel;
            else along = 1;
            if (t > fadeIn + travel + waitInterval)
                alpha = std::max(0.f, 1 - (t - fadeIn - travel - waitInterval) / fadeOut);
            handImage_->SetAlpha(alpha);
            handInstance->SetWorldPosition(AlongPath(waypoints, along));
            co_await NextFrame{};
        }
        if (generation != loopGeneration_) co_return;
        handImage_->SetAlpha(0);
        handInstance->SetActive(false);
        isRunning = false;
        co_await WaitForSeconds{3};
    }
    if (generation == loopGeneration_) isRunning = false;
}

void TutorialHelper::HideHint() {
    continueLooping = false;
    isRunning = false;
    ++loopGeneration_;
    if (handInstance) {
        handImage_->SetAlpha(0);
        handInstance->SetActive(false);
    }
}

void TutorialHelper::OnLevelComplete() {
    showHints = false;
    HideHint();
}

void TutorialHelper::ShowBonusBagTutorial(const std::string&) {
    bonusWordFound_.Disconnect();
    DeviceKeyNames::BonusWordTutorialUsed.Set(DeviceKeys::Get(), 1);
    DeviceKeys::Get().Save();
    StartCoroutine(PointAtBagLater());
}

Task TutorialHelper::PointAtBagLater() {
    // The word's letters are still flying into the bag; the pointer waits until they landed.
    co_await WaitForSeconds{kBonusPointerDelay};
    // A player who opened the bag (or any popup) meanwhile would find the pointer on top of it,
    // over its buttons; it waits until the board is uncovered again.
    co_await WaitWhile{[this] { return isPopupShowing && isPopupShowing(); }};
    if (showTutorialPopup) showTutorialPopup({bonusWordText, bonusWordBag, true, kBonusFingerOffset});
}

void TutorialHelper::ShowUserHowToUseHint() {
    DeviceKeyNames::HintTutorialUsed.Set(DeviceKeys::Get(), 1);
    DeviceKeys::Get().Save();
    if (hintButton) hintButton->MakeNextPurchaseFree();
    if (showTutorialPopup)
        showTutorialPopup({hintText, hintButton ? &hintButton->Owner() : nullptr, true, kHintFingerOffset});
}

void TutorialHelper::AnimateFingerSequenceForAd(size_t sequenceIndex) {
    MakeHand();
    std::vector<Vec2> points = SequencePoints(sequenceIndex);
    if (points.empty()) return;
    // The idle loop would fight over the hand.
    HideHint();
    StartCoroutine(RunFingerForAd(std::move(points)));
}

Task TutorialHelper::RunFingerForAd(std::vector<Vec2> points) {
    const uint64_t generation = ++loopGeneration_;
    if (keepFullFrameRate) keepFullFrameRate(20);
    handImage_->SetAlpha(0);
    handInstance->SetWorldPosition(points.front());
    handInstance->SetActive(true);
    // The board adds the first tile 0.15 s from now and each further one 0.4 s later; the hand
    // arrives on each tile as it lights up, rests on the last until the lift, then fades.
    const float lead = 0.15f;
    const float travel = 0.4f * static_cast<float>(points.size() - 1);
    const float rest = 0.4f, fadeOut = 0.2f;
    const float total = lead + travel + rest + fadeOut;
    for (float t = 0; t < total && generation == loopGeneration_; t += GetRuntime().GetTime().DeltaTime()) {
        float alpha = std::min(1.f, t / lead);
        if (t > lead + travel + rest) alpha = std::max(0.f, 1 - (t - lead - travel - rest) / fadeOut);
        const float along = travel > 0 ? std::clamp((t - lead) / travel, 0.f, 1.f) : 1.f;
        handImage_->SetAlpha(alpha);
        handInstance->SetWorldPosition(AlongPath(points, along));
        co_await NextFrame{};
    }
    if (generation != loopGeneration_) co_return;
    handImage_->SetAlpha(0);
    handInstance->SetActive(false);
}

}  // namespace plimsy
