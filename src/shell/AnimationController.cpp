#include "shell/AnimationController.h"

#include <string>

#include "runtime/Animation.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "shell/SceneHandOff.h"

namespace plimsy {

std::shared_ptr<const AnimationClip> AnimationController::NewLevelClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>(std::string(kAnimateInNewLevel));
        c->Alpha("MainViewImage", {{0.f, 1.f}, {0.45f, 0.f}}, KeyInterpolation::Smooth);
        c->Scale("MainViewImage", {{0.f, {1.f, 1.f}}, {0.45f, {1.12f, 1.12f}}}, KeyInterpolation::Smooth);
        c->Position("TopBar", {{0.f, {0.f, 760.f}}, {0.15f, {0.f, 760.f}}, {0.5f, {0.f, 560.f}}},
                    KeyInterpolation::Smooth);
        c->Alpha("Board", {{0.f, 0.f}, {0.2f, 0.f}, {0.55f, 1.f}});
        c->Scale("Board", {{0.f, {0.9f, 0.9f}}, {0.2f, {0.9f, 0.9f}}, {0.55f, {1.f, 1.f}}}, KeyInterpolation::Smooth);
        return c;
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationController::LevelUIClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>(std::string(kAnimateInLevelUI));
        c->Position("TopBar", {{0.f, {0.f, 760.f}}, {0.35f, {0.f, 560.f}}}, KeyInterpolation::Smooth);
        c->Alpha("Board", {{0.f, 0.f}, {0.35f, 1.f}});
        return c;
    }();
    return clip;
}

void AnimationController::Awake() {
    SceneHandOff* carrier = SceneHandOff::Find(GetRuntime());
    Animation* player = animation.Get();
    if (!carrier || !carrier->values.IsForGameScene() || !player) {
        BlackFade();
        return;
    }
    const Scenes previous = carrier->PreviousSceneValue();
    const bool showBlackFade = carrier->ShowBlackFadeValue();
    if (Image* picture = mainViewImage.Get()) {
        if (auto texture = carrier->ImageValue()) {
            picture->SetPicture(texture);
            picture->Owner().SetActive(true);
        } else {
            picture->Owner().SetActive(false);
        }
    }
    if (previous == Scenes::MainScene) {
        if (Image* black = blackFadeImage.Get()) black->Owner().SetActive(false);
        if (!player->HasClip(std::string(kAnimateInNewLevel))) player->AddClip(NewLevelClip());
        player->Play(std::string(kAnimateInNewLevel));
        OnAnimateBoard.Invoke();
    } else {
        if (showBlackFade) BlackFade();
        else if (Image* black = blackFadeImage.Get()) black->Owner().SetActive(false);
        if (!player->HasClip(std::string(kAnimateInLevelUI))) player->AddClip(LevelUIClip());
        player->Play(std::string(kAnimateInLevelUI));
    }
    StartCoroutine(WaitForClip());
}

Task AnimationController::WaitForClip() {
    co_await NextFrame{};
    co_await WaitWhile{[this] { return animation && animation->IsPlaying(); }};
    if (Image* picture = mainViewImage.Get()) {
        picture->SetPicture(nullptr);
        picture->Owner().SetActive(false);
    }
    OnAnimationComplete.Invoke();
}

void AnimationController::BlackFade() {
    Image* black = blackFadeImage.Get();
    if (!black) {
        OnAnimationComplete.Invoke();
        return;
    }
    black->Owner().SetActive(true);
    black->SetAlpha(1);
    Handle<AnimationController> self(this);
    Handle<Image> target(black);
    fade_ = Tween::Fade(*black, 0, kBlackFadeSeconds).OnComplete([self, target] {
        if (target) target->Owner().SetActive(false);
        if (self) self->OnAnimationComplete.Invoke();
    });
}

}  // namespace plimsy
