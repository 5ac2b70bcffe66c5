// A sound player on an object: one clip, a volume, looping. Sounds stop when the component is
// disabled or destroyed. PlayOneShot layers a clip over whatever is playing.
#pragma once

#include <string>
#include <vector>

#include "platform/AudioBackend.h"
#include "runtime/Component.h"

namespace plimsy {

class AudioSource : public Component {
public:
    AudioSource() { SetWantsUpdate(false); }
    explicit AudioSource(std::string clip) : clip_(std::move(clip)) { SetWantsUpdate(false); }

    const std::string& Clip() const { return clip_; }
    void SetClip(std::string clip) { clip_ = std::move(clip); }
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    void Play();
    void Stop();
    bool IsPlaying() const;
    void PlayOneShot(const std::string& clip, float volumeScale = 1);

protected:
    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    std::string clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    VoiceId voice_ = 0;
    mutable std::vector<VoiceId> oneShots_;
};

}  // namespace plimsy
