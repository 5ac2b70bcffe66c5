// The game's sound effects are made, not recorded: each clip is a recipe of a few synthesised
// voices (a waveform with a pitch glide and an envelope) in assets/sounds/*.json, turned into
// samples when the clip is first played. No SDL here, so recipes can be checked on their own.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plimsy {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct SynthVoice {
    Wave wave = Wave::Sine;
    float from = 440;     // Hz at the start
    float to = 0;         // Hz at the end (an exponential glide); 0 keeps `from`
    float start = 0;      // seconds into the clip
    float length = 0.1f;  // seconds
    float attack = 0.005f;
    float decay = 0;        // time constant of the exponential fall, seconds; 0 holds the level
    float release = 0.01f;  // linear fade at the end, seconds
    float gain = 1;
    float tone = 1;  // noise only: 1 is white, smaller is darker (a one-pole low-pass)
};

struct SoundRecipe {
    float gain = 1;
    std::vector<SynthVoice> voices;
    double Duration() const;
};

using SoundRecipes = std::map<std::string, SoundRecipe>;

// Parses one recipe file: {"clips": {NAME: {"gain": G, "voices": [...]}, NAME: {"like": OTHER}}}.
// Throws std::runtime_error naming the clip and the field on bad input.
SoundRecipes ParseSoundRecipes(const std::string& jsonText);
// Every *.json in the folder; unreadable files are logged and skipped.
SoundRecipes LoadSoundRecipes(const std::filesystem::path& soundsDir);
// Mono samples in [-1, 1].
std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate);

}  // namespace plimsy
