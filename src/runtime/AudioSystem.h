// The runtime's side of sound: a master volume and mute over the backend's voices, so the sound
// setting applies to every playing and future sound at once.
#pragma once

#include <string_view>
#include <unordered_map>

#include "platform/AudioBackend.h"

namespace plimsy {

class AudioSystem {
public:
    explicit AudioSystem(IAudioBackend& backend) : backend_(backend) {}

    VoiceId Play(std::string_view clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice);

    float MasterVolume() const { return master_; }
    void SetMasterVolume(float volume);
    bool Muted() const { return muted_; }
    void SetMuted(bool muted);
    IAudioBackend& Backend() { return backend_; }

private:
    float Effective(float volume) const { return muted_ ? 0.f : volume * master_; }
    void Reapply();

    IAudioBackend& backend_;
    float master_ = 1;
    bool muted_ = false;
    std::unordered_map<VoiceId, float> voices_;  // voice to its own volume
};

}  // namespace plimsy
