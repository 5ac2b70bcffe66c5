// The sound half of a runtime backend: plays named clips on voices. The runtime's AudioSource
// and clip pool sit on top; a backend only mixes.
#pragma once

#include <cstdint>
#include <string_view>

namespace plimsy {

using VoiceId = uint64_t;  // 0 means "nothing playing"

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // Returns 0 when the clip cannot be played (unknown clip, no device).
    virtual VoiceId Play(std::string_view clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) = 0;
};

}  // namespace plimsy
