// Sound players for short effects, kept as children of one object and reused: a free (silent)
// player is taken when there is one, and a new one is added when all are busy.
#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Object.h"

namespace plimsy {

class AudioSource;

class AudioSourcePool : public Component {
public:
    AudioSourcePool() { SetWantsUpdate(false); }

    // A player that is not playing (created when none is free).
    AudioSource& Acquire();
    // Plays a clip on a free player and returns it.
    AudioSource& Play(const std::string& clip, float volume = 1, bool loop = false);
    size_t Size() const { return sources_.size(); }

private:
    std::vector<Handle<AudioSource>> sources_;
};

}  // namespace plimsy
