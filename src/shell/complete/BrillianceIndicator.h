// Shows a brilliance value: today's progress towards the daily goal (a bulb that lights at the
// goal, "value/1000" and an optional bar) or the all-time total, and counts it up when it grows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Math2D.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/Tween.h"

namespace plimsy {

class GameObject;
class Image;
class ParticleSystem;
class Slider;
class Text;

// "#,0" with a blank between groups, whatever the device language: 12345 -> "12 345".
std::string FormatBrilliance(int64_t value);

class BrillianceIndicator : public Component {
public:
    static constexpr int32_t kDailyGoal = 1000;

    BrillianceIndicator() { SetWantsUpdate(false); }

    // The look every screen uses; withBar adds the progress bar under the counter.
    static BrillianceIndicator* Create(GameObject& parent, std::string name, Vec2 position, bool withBar);

    Handle<Slider> slider;  // may be absent
    Handle<Text> progress;
    Handle<Image> lightBulb;
    Handle<Image> lightBulbGray;
    Handle<ParticleSystem> particles;
    Handle<GameObject> increaseBubble;  // may be absent
    Handle<Text> increaseAmount;

    // Progress towards the daily goal.
    void Setup(int32_t currentBrilliance);
    // The total, shown alone.
    void SetupTotal(int32_t currentBrilliance);
    // Counts to newValue with the goal suffix; lights the bulb when the goal is crossed. The
    // caller plays (or joins) the sequence.
    TweenSequence AnimateProgress(int32_t newValue);
    Tween AnimateText(int32_t endValue);
    Tween ShowBubble(int32_t endValue, int32_t increments);
    Tween FadeOutIcon();
    Tween CountTo(int32_t target, float duration, std::string suffix);

    int32_t CurrentValue() const { return currentValue_; }

private:
    void Show(int64_t value, const std::string& suffix);
    int32_t currentValue_ = 0;
};

}  // namespace plimsy
