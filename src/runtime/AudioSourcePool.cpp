#include "runtime/AudioSourcePool.h"

#include <algorithm>

#include "runtime/AudioSource.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"

namespace plimsy {

AudioSource& AudioSourcePool::Acquire() {
    std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
    for (const auto& h : sources_)
        if (!h->IsPlaying()) return *h.Get();
    GameObject* host = GetRuntime().CreateObject("AudioSource " + std::to_string(sources_.size() + 1), &Owner());
    AudioSource* source = host->AddComponent<AudioSource>();
    sources_.emplace_back(source);
    return *source;
}

AudioSource& AudioSourcePool::Play(const std::string& clip, float volume, bool loop) {
    AudioSource& source = Acquire();
    source.SetClip(clip);
    source.SetVolume(volume);
    source.SetLoop(loop);
    source.Play();
    return source;
}

}  // namespace plimsy
