// Plays named clips on its object. Play poses the object at the clip's start at once; from the
// next frame the clip advances with scaled time. A Once clip stops on its last pose, so
// IsPlaying turns false on the frame the clip reaches its end. Events fire as their time is
// passed, through their own callback and OnEvent.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Signal.h"
#include "runtime/AnimationClip.h"
#include "runtime/Component.h"

namespace plimsy {

class Animation : public Component {
public:
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
    const AnimationClip* GetClip(const std::string& name) const;

    // Plays the clip by name from its start; false when there is no such clip.
    bool Play(const std::string& name);
    // Plays the clip set as default (the first one added unless set).
    bool Play();
    void Stop();
    bool IsPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(const std::string& name) const { return playing_ && playingName_ == name; }
    float Time() const { return time_; }
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    const std::string& DefaultClip() const { return defaultClip_; }
    void SetDefaultClip(std::string name) { defaultClip_ = std::move(name); }
    // Plays the default clip when the component starts.
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }

    Signal<const std::string&> OnEvent;

protected:
    void Start() override;
    void Update() override;

private:
    void FireEvents(float from, float to, bool includeFrom);

    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    std::string defaultClip_;
    std::shared_ptr<const AnimationClip> playing_;
    std::string playingName_;
    float time_ = 0;
    float speed_ = 1;
    uint64_t playFrame_ = 0;
    bool playAutomatically_ = false;
};

}  // namespace plimsy
