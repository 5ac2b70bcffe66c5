#include "runtime/Animation.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"

namespace plimsy {

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) return;
    if (name.empty()) name = clip->Name();
    if (defaultClip_.empty()) defaultClip_ = name;
    clips_[std::move(name)] = std::move(clip);
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

bool Animation::Play() { return Play(defaultClip_); }

bool Animation::Play(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    playing_ = it->second;
    playingName_ = name;
    time_ = 0;
    playFrame_ = GetRuntime().GetTime().FrameCount();
    playing_->Sample(Owner(), 0);
    FireEvents(0, 0, true);
    return true;
}

void Animation::Stop() {
    playing_.reset();
    playingName_.clear();
}

void Animation::Start() {
    if (playAutomatically_ && !playing_) Play();
}

void Animation::FireEvents(float from, float to, bool includeFrom) {
    if (!playing_) return;
    auto clip = playing_;  // a callback may start another clip
    for (const AnimationEvent& e : clip->Events()) {
        const bool inside = (includeFrom ? e.time >= from : e.time > from) && e.time <= to;
        if (!inside) continue;
        if (e.callback) e.callback();
        OnEvent.Invoke(e.name);
        if (playing_ != clip) return;
    }
}

void Animation::Update() {
    if (!playing_ || GetRuntime().GetTime().FrameCount() == playFrame_) return;
    auto clip = playing_;
    const float length = clip->Length();
    const float previous = time_;
    time_ += GetRuntime().GetTime().DeltaTime() * speed_;
    if (clip->Wrap() == WrapMode::Once || length <= 0) {
        const bool ended = time_ >= length - static_cast<float>(kTimeEpsilon);
        const float t = ended ? length : time_;
        clip->Sample(Owner(), t);
        FireEvents(previous, t, false);
        if (ended && playing_ == clip) Stop();
        return;
    }
    if (clip->Wrap() == WrapMode::Loop) {
        if (time_ >= length) {
            FireEvents(previous, length, false);
            if (playing_ != clip) return;
            time_ = std::fmod(time_, length);
            FireEvents(0, time_, true);
            if (playing_ != clip) return;
        } else {
            FireEvents(previous, time_, false);
        }
        clip->Sample(Owner(), time_);
        return;
    }
    // PingPong: time runs on; the pose goes back and forth.
    const float phase = std::fmod(time_, 2 * length);
    clip->Sample(Owner(), phase <= length ? phase : 2 * length - phase);
}

}  // namespace plimsy
