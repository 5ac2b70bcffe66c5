// Sound on SDL_mixer: clips are synthesised from the recipes in assets/sounds when first played
// and mixed on a set of channels, one voice per channel. Without an audio device (a server, CI)
// nothing plays and Play answers 0, as the runtime expects of a backend without sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/AudioBackend.h"
#include "runtime/sdl/SoundSynth.h"

struct Mix_Chunk;

namespace plimsy {

class SdlAudio : public IAudioBackend {
public:
    static constexpr int kSampleRate = 44100;

    // With openDevice false nothing is ever played (the recipes are still read).
    explicit SdlAudio(const std::filesystem::path& soundsDir, bool openDevice = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    VoiceId Play(std::string_view clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) override;

    bool DeviceOpen() const { return open_; }
    const SoundRecipes& Recipes() const { return recipes_; }

private:
    struct Clip {
        std::vector<int16_t> pcm;  // interleaved stereo; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    Clip* ClipFor(std::string_view name);
    int ChannelOf(VoiceId voice) const;

    SoundRecipes recipes_;
    std::unordered_map<std::string, Clip> clips_;
    std::unordered_set<std::string> warned_;
    std::vector<VoiceId> channels_;  // the voice each channel plays (or played last)
    VoiceId next_ = 1;
    bool open_ = false;
};

}  // namespace plimsy
