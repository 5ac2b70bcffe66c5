/*
 * Turns a clip name into a playing channel and gives the caller a voice id for later calls. Play
 * gets cached samples from ClipFor, picks a free channel and records the new id in channels_;
 * Stop, SetVolume and IsPlaying find the channel again through ChannelOf. When the device did not
 * open, channels_ stays empty, so those three find nothing to act on.
 */
#include "runtime/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/Log.h"

namespace plimsy {
namespace {

constexpr int kChannels = 16;

// Clamping comes first, so 1.5 gives 128, the mixer's maximum, and 0.5 gives 64.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(const std::filesystem::path& soundsDir, bool openDevice) : recipes_(LoadSoundRecipes(soundsDir)) {
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    // No format changes allowed: SDL converts to the device, so the clips are made in one format.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("no sound: ") + Mix_GetError());
        // The destructor returns early while open_ is false, so the subsystem started above is
        // released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    channels_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 0);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_)
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Clip* SdlAudio::ClipFor(std::string_view name) {
    const std::string key(name);
    // An entry without a chunk records a failed load and answers null without synthesising again.
    if (auto it = clips_.find(key); it != clips_.end()) return it->second.chunk ? &it->second : nullptr;
    auto recipe = recipes_.find(key);
    if (recipe == recipes_.end()) {
        if (warned_.insert(key).second) Log::Warning("sound clip not found: " + key);
        return nullptr;
    }
    Clip& clip = clips_[key];
    const std::vector<float> mono = Synthesize(recipe->second, kSampleRate);
    clip.pcm.resize(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
        clip.pcm[2 * i] = clip.pcm[2 * i + 1] = static_cast<int16_t>(std::lround(mono[i] * 32767));
    // The mixer does not copy these samples, so pcm must not be resized while the chunk exists.
    clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.pcm.data()),
                                   static_cast<Uint32>(clip.pcm.size() * sizeof(int16_t)));
    return clip.chunk ? &clip : nullptr;
}

int SdlAudio::ChannelOf(VoiceId voice) const {
    // Unused and stopped channels hold 0, so a search for 0 would match one of them.
    if (voice == 0) return -1;
    for (size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c] == voice) return static_cast<int>(c);
    return -1;
}

VoiceId SdlAudio::Play(std::string_view name, float volume, bool loop) {
    if (!open_) return 0;
    Clip* clip = ClipFor(name);
    if (!clip) return 0;
    int channel = -1;
    // A channel whose sound has ended is free even though channels_ still holds its old id;
    // storing the new id below makes the old voice unknown.
    for (size_t c = 0; c < channels_.size() && channel < 0; ++c)
        if (!Mix_Playing(static_cast<int>(c))) channel = static_cast<int>(c);
    if (channel < 0) {
        // Every channel busy: add some rather than cut a sound off.
        const int before = static_cast<int>(channels_.size());
        // With 16 channels busy this asks for 24, and the sound takes channel 16, the first new
        // one.
        channels_.resize(static_cast<size_t>(Mix_AllocateChannels(before + 8)), 0);
        if (static_cast<int>(channels_.size()) <= before) return 0;
        channel = before;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, clip->chunk, loop ? -1 : 0) < 0) return 0;
    const VoiceId id = next_++;
    channels_[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlAudio::Stop(VoiceId voice) {
    const int c = ChannelOf(voice);
    if (c < 0) return;
    Mix_HaltChannel(c);
    channels_[static_cast<size_t>(c)] = 0;
}

void SdlAudio::SetVolume(VoiceId voice, float volume) {
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool SdlAudio::IsPlaying(VoiceId voice) {
    const int c = ChannelOf(voice);
    return c >= 0 && Mix_Playing(c) != 0;
}

}  // namespace plimsy
