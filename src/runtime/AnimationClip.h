// A named, keyframed animation of an object and its children: curves on local position, scale,
// z rotation, alpha (of the CanvasGroup when there is one, else of the Graphic) and colour,
// each on the object itself (empty path) or on a child by path, plus events at times.
// Clips are plain data, shared between the objects that play them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Color.h"
#include "platform/Math2D.h"

namespace plimsy {

class GameObject;

enum class AnimProperty { PositionX, PositionY, ScaleX, ScaleY, Rotation, Alpha, ColorR, ColorG, ColorB, ColorA };
// How the value travels from a key to the next one.
enum class KeyInterpolation { Linear, Constant, Smooth };
// Once: plays to the end, keeps the last pose and stops. Loop: starts over. PingPong: back and
// forth. Both of the last two play until stopped.
enum class WrapMode { Once, Loop, PingPong };

struct Keyframe {
    float time = 0;
    float value = 0;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
};

struct AnimationCurve {
    std::string path;
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;  // ascending time
    float Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string name;
    std::function<void()> callback;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name, WrapMode wrap = WrapMode::Once) : name_(std::move(name)), wrap_(wrap) {}

    const std::string& Name() const { return name_; }
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode wrap) { wrap_ = wrap; }
    // The last key or event time unless set.
    float Length() const;
    void SetLength(float seconds) { length_ = seconds; }

    AnimationClip& Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys);
    AnimationClip& Position(std::string path, const std::vector<std::pair<float, Vec2>>& keys,
                            KeyInterpolation interpolation = KeyInterpolation::Linear);
    AnimationClip& Scale(std::string path, const std::vector<std::pair<float, Vec2>>& keys,
                         KeyInterpolation interpolation = KeyInterpolation::Linear);
    AnimationClip& Rotation(std::string path, const std::vector<std::pair<float, float>>& keys,
                            KeyInterpolation interpolation = KeyInterpolation::Linear);
    AnimationClip& Alpha(std::string path, const std::vector<std::pair<float, float>>& keys,
                         KeyInterpolation interpolation = KeyInterpolation::Linear);
    AnimationClip& ColorKeys(std::string path, const std::vector<std::pair<float, Color>>& keys,
                             KeyInterpolation interpolation = KeyInterpolation::Linear);
    AnimationClip& Event(float time, std::string name, std::function<void()> callback = {});

    const std::vector<AnimationCurve>& Curves() const { return curves_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }

    // Poses root (and the children the curves name) at the given clip time.
    void Sample(GameObject& root, float time) const;

private:
    std::string name_;
    WrapMode wrap_;
    float length_ = -1;
    std::vector<AnimationCurve> curves_;
    std::vector<AnimationEvent> events_;
};

}  // namespace plimsy
