#include "runtime/AudioSource.h"

#include <algorithm>

#include "runtime/AudioSystem.h"
#include "runtime/Runtime.h"

namespace plimsy {

void AudioSource::Awake() {
    if (playOnAwake_) Play();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (voice_) GetRuntime().Audio().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!Enabled() || !GetRuntime().CanRun(Owner())) return;
    AudioSystem& audio = GetRuntime().Audio();
    audio.Stop(voice_);
    voice_ = clip_.empty() ? 0 : audio.Play(clip_, volume_, loop_);
}

void AudioSource::Stop() {
    if (!voice_ && oneShots_.empty()) return;
    AudioSystem& audio = GetRuntime().Audio();
    audio.Stop(voice_);
    voice_ = 0;
    for (VoiceId v : oneShots_) audio.Stop(v);
    oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
    AudioSystem& audio = GetRuntime().Audio();
    std::erase_if(oneShots_, [&](VoiceId v) { return !audio.IsPlaying(v); });
    return audio.IsPlaying(voice_) || !oneShots_.empty();
}

void AudioSource::PlayOneShot(const std::string& clip, float volumeScale) {
    if (clip.empty() || !GetRuntime().CanRun(Owner())) return;
    if (VoiceId v = GetRuntime().Audio().Play(clip, volume_ * volumeScale, false)) oneShots_.push_back(v);
}

}  // namespace plimsy
