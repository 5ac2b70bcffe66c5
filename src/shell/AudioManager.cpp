#include "shell/AudioManager.h"

#include "platform/KeyValueStore.h"
#include "runtime/AudioSource.h"
#include "runtime/Runtime.h"
#include "shell/SoundNames.h"
#include "state/DeviceKeyNames.h"

namespace plimsy {

void AudioManager::Awake() {
    if (!clickSound) {
        GameObject* click = GetRuntime().CreateObject("ClickSound", &Owner());
        clickSound = click->AddComponent<AudioSource>(std::string(sounds::Click));
    }
    if (!sourceTemplate.build)
        sourceTemplate = Template{"EffectSource", [](GameObject& root) { root.AddComponent<AudioSource>(); }};
    if (effects.empty()) {
        effects = {{Effect::Firework, std::string(sounds::Firework)},
                   {Effect::CoinIncrease, std::string(sounds::CoinIncrease)},
                   {Effect::BrillianceIncrease, std::string(sounds::BrillianceIncrease)}};
    }
}

void AudioManager::Start() {
    const IKeyValueStore& keys = DeviceKeys::Get();
    IsEffectsMuted = DeviceKeyNames::SoundActive.Get(keys) == 0;
    IsMusicMuted = DeviceKeyNames::MusicActive.Get(keys) == 0;
}

void AudioManager::PlayClickSound() {
    if (IsEffectsMuted) return;
    if (AudioSource* s = clickSound.Get()) s->Play();
}

const std::string* AudioManager::GetAudioClip(Effect effect) const {
    for (const SoundEffect& e : effects)
        if (e.effect == effect) return &e.clip;
    return nullptr;
}

void AudioManager::PlaySoundEffect(Effect effect) {
    if (IsEffectsMuted) return;
    const std::string* clip = GetAudioClip(effect);
    if (!clip || clip->empty()) return;
    PlayClip(*clip);
}

void AudioManager::PlayClip(std::string_view clip) {
    if (IsEffectsMuted || clip.empty()) return;
    if (AudioSource* source = FreeSource()) {
        source->SetClip(std::string(clip));
        source->Play();
    }
}

AudioSource* AudioManager::FreeSource() {
    for (const auto& h : effectSource)
        if (AudioSource* s = h.Get(); s && !s->IsPlaying()) return s;
    GameObject* created = GetRuntime().Instantiate(sourceTemplate, &Owner());
    AudioSource* source = created ? created->GetComponent<AudioSource>() : nullptr;
    if (source) effectSource.push_back(source);
    return source;
}

}  // namespace plimsy
