// Sound without a device: remembers every clip played (for tests to read) and reports a voice
// as playing until its clip's length (1 s unless set) has passed on the virtual clock.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/AudioBackend.h"

namespace plimsy {

struct PlayedSound {
    std::string clip;
    float volume = 1;
    bool loop = false;
    double time = 0;  // virtual seconds when it started
};

class HeadlessAudio : public IAudioBackend {
public:
    VoiceId Play(std::string_view clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) override;

    void SetClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
    void SetNow(double seconds) { now_ = seconds; }
    const std::vector<PlayedSound>& Played() const { return played_; }
    size_t PlayingCount();
    float VolumeOf(VoiceId voice) const;

private:
    struct Voice {
        std::string clip;
        float volume;
        bool loop;
        double start;
    };
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<std::string, double> lengths_;
    std::vector<PlayedSound> played_;
    VoiceId next_ = 1;
    double now_ = 0;
};

}  // namespace plimsy
