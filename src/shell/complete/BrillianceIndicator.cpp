#include "shell/complete/BrillianceIndicator.h"

#include <cmath>
#include <memory>

#include "runtime/GameObject.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Runtime.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "shell/SpriteNames.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/complete/CompleteSprites.h"

namespace plimsy {

std::string FormatBrilliance(int64_t value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

namespace {

ParticleSettings BulbSparkles() {
    ParticleSettings s;
    s.duration = 0.2f;
    s.playOnStart = false;
    s.burst = 18;
    s.lifetime = {0.5f, 0.9f};
    s.startSpeed = {140, 320};
    s.startSize = {14, 30};
    s.sizeOverLifetime = ParticleCurve::Linear(1, 0.2f);
    s.startColor = HexColor("#FFE082");
    s.startColor2 = HexColor("#FFFFFF");
    s.colorOverLifetime = ParticleColorRamp::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
    s.rotationSpeed = {-180, 180};
    s.sprite = std::string(sprites::complete::Sparkle);
    return s;
}

}  // namespace

BrillianceIndicator* BrillianceIndicator::Create(GameObject& parent, std::string name, Vec2 position, bool withBar) {
    GameObject* root = ui::Child(parent, std::move(name), position);
    auto* indicator = root->AddComponent<BrillianceIndicator>();
    const float bulbX = withBar ? -190.f : -62.f;
    GameObject* pill = ui::Child(*root, "Pill");
    ui::AddSliced(*pill, sprites::complete::Pill, withBar ? Vec2{440, 72} : Vec2{220, 72}, 30);
    pill->SetLocalPosition({withBar ? 20.f : 14.f, 0});

    GameObject* gray = ui::Child(*root, "LightBulbGray", {bulbX, 4});
    indicator->lightBulbGray = ui::AddImage(*gray, sprites::complete::BulbGray, {96, 96});
    GameObject* lit = ui::Child(*root, "LightBulb", {bulbX, 4});
    indicator->lightBulb = ui::AddImage(*lit, sprites::complete::Bulb, {96, 96});
    GameObject* sparkles = ui::Child(*root, "Particles", {bulbX, 4});
    indicator->particles = sparkles->AddComponent<ParticleSystem>(BulbSparkles());
    sparkles->SetActive(false);

    Text* text = ui::Label(*root, "Progress", "0", withBar ? 34.f : 38.f, palette::Ink, {300, 56},
                           {withBar ? 40.f : 34.f, withBar ? 12.f : 0.f});
    text->SetBold(true);
    indicator->progress = text;

    if (withBar) {
        GameObject* bar = ui::Child(*root, "Slider", {40, -20});
        GameObject* track = ui::Child(*bar, "Track");
        ui::AddSliced(*track, sprites::ProgressTrack, {300, 18}, 9, palette::TrackBlue);
        GameObject* fill = ui::Child(*bar, "Fill");
        SlicedImage* fillImage = ui::AddSliced(*fill, sprites::ProgressFill, {0, 12}, 6, palette::Amber);
        bar->AddComponent<HitShape>()->SetRect({292, 12});
        auto* s = bar->AddComponent<Slider>();
        s->SetInteractable(false);
        s->SetFill(fillImage);
        indicator->slider = s;
    }

    GameObject* bubble = ui::Child(*root, "IncreaseBubble", {bulbX, 70});
    indicator->increaseBubble = bubble;
    indicator->increaseAmount = ui::Label(*bubble, "IncreaseAmount", "", 30, palette::Amber, {160, 40});
    bubble->SetActive(false);
    return indicator;
}

void BrillianceIndicator::Show(int64_t value, const std::string& suffix) {
    if (Text* t = progress.Get()) t->SetText(FormatBrilliance(value) + suffix);
}

void BrillianceIndicator::Setup(int32_t currentBrilliance) {
    const bool reached = currentBrilliance >= kDailyGoal;
    if (Image* lit = lightBulb.Get()) {
        lit->Owner().SetActive(reached);
        lit->SetAlpha(reached ? 1.f : 0.f);
    }
    if (Image* gray = lightBulbGray.Get()) {
        gray->Owner().SetActive(!reached);
        gray->SetAlpha(1);
    }
    currentValue_ = currentBrilliance;
    Show(currentBrilliance, "/" + std::to_string(kDailyGoal));
    if (Slider* s = slider.Get()) {
        s->SetRange(0, static_cast<float>(kDailyGoal));
        s->SetValueWithoutNotify(static_cast<float>(currentBrilliance));
    }
    if (GameObject* bubble = increaseBubble.Get()) bubble->SetActive(false);
}

void BrillianceIndicator::SetupTotal(int32_t currentBrilliance) {
    currentValue_ = currentBrilliance;
    Show(currentBrilliance, "");
}

Tween BrillianceIndicator::CountTo(int32_t target, float duration, std::string suffix) {
    Handle<BrillianceIndicator> self(this);
    const int32_t start = currentValue_;
    // A zero-length count would divide by zero; it simply shows the target.
    const float length = duration > 0 ? duration : 0.0001f;
    auto show = [self, start, target, suffix](float t) {
        if (!self) return;
        const double value = start + (static_cast<double>(target) - start) * t;
        self->Show(static_cast<int64_t>(value), suffix);
    };
    return Tween::Value(GetRuntime(), 0.f, 1.f, length, show)
        .SetEase(Ease::Linear)
        .SetLink(Owner())
        .OnComplete([self, target, suffix] {
            if (!self) return;
            self->currentValue_ = target;
            self->Show(target, suffix);
        });
}

TweenSequence BrillianceIndicator::AnimateProgress(int32_t newValue) {
    TweenSequence sequence = TweenSequence::Create(GetRuntime());
    sequence.SetLink(Owner());
    const bool crosses = currentValue_ < kDailyGoal && newValue >= kDailyGoal;
    sequence.Append(CountTo(newValue, 0.3f, "/" + std::to_string(kDailyGoal)));
    if (Slider* s = slider.Get()) {
        Handle<Slider> bar(s);
        sequence.Join(Tween::Value(GetRuntime(), s->Value(), static_cast<float>(newValue), 0.5f, [bar](float v) {
                          if (bar) bar->SetValueWithoutNotify(v);
                      }).SetEase(Ease::InOutSine));
    }
    if (crosses) {
        Handle<BrillianceIndicator> self(this);
        sequence.InsertCallback(0.4f, [self] {
            if (!self) return;
            if (Image* lit = self->lightBulb.Get()) lit->Owner().SetActive(true);
            if (ParticleSystem* p = self->particles.Get()) {
                p->Owner().SetActive(true);
                p->Play();
            }
        });
        if (Image* gray = lightBulbGray.Get()) sequence.Insert(0.4f, Tween::Fade(*gray, 0, 0.2f));
        if (Image* lit = lightBulb.Get()) sequence.Insert(0.4f, Tween::Fade(*lit, 1, 0.2f));
    }
    return sequence;
}

Tween BrillianceIndicator::AnimateText(int32_t endValue) { return CountTo(endValue, 0.5f, ""); }

Tween BrillianceIndicator::ShowBubble(int32_t endValue, int32_t /*increments*/) {
    return CountTo(endValue, 0.5f, "").SetDelay(0.6f);
}

Tween BrillianceIndicator::FadeOutIcon() {
    if (Image* lit = lightBulb.Get()) return Tween::Fade(*lit, 0, 0.3f);
    return Tween::DelayedCall(GetRuntime(), 0.3f, [] {});
}

}  // namespace plimsy
