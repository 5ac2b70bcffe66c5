#include "runtime/headless/HeadlessAudio.h"

namespace plimsy {

VoiceId HeadlessAudio::Play(std::string_view clip, float volume, bool loop) {
    const VoiceId id = next_++;
    voices_[id] = {std::string(clip), volume, loop, now_};
    played_.push_back({std::string(clip), volume, loop, now_});
    return id;
}

void HeadlessAudio::Stop(VoiceId voice) { voices_.erase(voice); }

void HeadlessAudio::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool HeadlessAudio::IsPlaying(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (it->second.loop) return true;
    auto len = lengths_.find(it->second.clip);
    const double length = len == lengths_.end() ? 1.0 : len->second;
    if (now_ - it->second.start < length) return true;
    voices_.erase(it);
    return false;
}

size_t HeadlessAudio::PlayingCount() {
    size_t n = 0;
    std::vector<VoiceId> ids;
    for (const auto& [id, v] : voices_) ids.push_back(id);
    for (VoiceId id : ids) n += IsPlaying(id) ? 1 : 0;
    return n;
}

float HeadlessAudio::VolumeOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.f : it->second.volume;
}

}  // namespace plimsy
