// The game's sound effects: the click sound and named effects played on a pool of sound
// players that grows when every player is busy and never shrinks. The effects and music
// switches start from the device keys "sound_active" and "music_active" (the settings screen
// writes them) and are flipped by the settings screen at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/Singleton.h"

namespace plimsy {

class AudioSource;

enum class Effect : int32_t { Firework = 0, CoinIncrease = 1, BrillianceIncrease = 2 };

struct SoundEffect {
    Effect effect = Effect::Firework;
    std::string clip;
};

class AudioManager : public Singleton<AudioManager> {
public:
    static constexpr std::string_view kTypeName = "AudioManager";

    AudioManager() { SetWantsUpdate(false); }

    Handle<AudioSource> clickSound;
    std::vector<Handle<AudioSource>> effectSource;  // the pool
    Template sourceTemplate;                        // one pooled player
    std::vector<SoundEffect> effects;
    bool IsEffectsMuted = false;
    bool IsMusicMuted = false;

    void ToggleSoundMute(bool active) { IsEffectsMuted = !active; }
    void ToggleMusicMute(bool active) { IsMusicMuted = !active; }
    void PlayClickSound();
    void PlaySoundEffect(Effect effect);
    // Any named clip on the pool (popup swishes and the like), under the effects switch.
    void PlayClip(std::string_view clip);
    // The clip of the first entry for the effect; null when there is none.
    const std::string* GetAudioClip(Effect effect) const;

protected:
    void Awake() override;
    void Start() override;

private:
    AudioSource* FreeSource();
};

}  // namespace plimsy
