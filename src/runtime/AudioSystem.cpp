#include "runtime/AudioSystem.h"

#include <algorithm>

namespace plimsy {

VoiceId AudioSystem::Play(std::string_view clip, float volume, bool loop) {
    // Forget voices that have ended so the table stays small.
    std::erase_if(voices_, [this](const auto& v) { return !backend_.IsPlaying(v.first); });
    const VoiceId voice = backend_.Play(clip, Effective(volume), loop);
    if (voice) voices_[voice] = volume;
    return voice;
}

void AudioSystem::Stop(VoiceId voice) {
    if (!voice) return;
    backend_.Stop(voice);
    voices_.erase(voice);
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second = volume;
    backend_.SetVolume(voice, Effective(volume));
}

bool AudioSystem::IsPlaying(VoiceId voice) { return voice && backend_.IsPlaying(voice); }

void AudioSystem::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.f, 1.f);
    Reapply();
}

void AudioSystem::SetMuted(bool muted) {
    muted_ = muted;
    Reapply();
}

void AudioSystem::Reapply() {
    for (const auto& [voice, volume] : voices_) backend_.SetVolume(voice, Effective(volume));
}

}  // namespace plimsy
