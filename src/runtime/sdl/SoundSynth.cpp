#include "runtime/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

constexpr double kTwoPi = 6.283185307179586;

Wave ParseWave(const std::string& name, const std::string& clip) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    throw std::runtime_error("sound '" + clip + "': unknown wave '" + name + "'");
}

float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& clip, float min, float max) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw std::runtime_error("sound '" + clip + "': " + key + " is not a number");
    const float v = j[key].get<float>();
    if (!(v >= min && v <= max))
        throw std::runtime_error("sound '" + clip + "': " + key + " out of range [" + std::to_string(min) + ", " +
                                 std::to_string(max) + "]");
    return v;
}

double Oscillator(Wave wave, double phase, uint32_t& noise, float& lowpass, float tone) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * p);
        case Wave::Triangle: return 4 * std::fabs(p - 0.5) - 1;
        case Wave::Square: return p < 0.5 ? 1 : -1;
        case Wave::Saw: return 2 * p - 1;
        case Wave::Noise: {
            noise = noise * 1664525u + 1013904223u;  // deterministic: a clip sounds the same every time
            const float white = static_cast<float>(noise >> 8) / static_cast<float>(1 << 24) * 2 - 1;
            lowpass += tone * (white - lowpass);
            return lowpass;
        }
    }
    return 0;
}

}  // namespace

double SoundRecipe::Duration() const {
    double end = 0;
    for (const SynthVoice& v : voices) end = std::max(end, static_cast<double>(v.start) + v.length);
    return end;
}

SoundRecipes ParseSoundRecipes(const std::string& text) {
    nlohmann::json j;
    try {
        j = ParseJson(text);
    } catch (const JsonError& e) {
        throw std::runtime_error(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object())
        throw std::runtime_error("expected an object with \"clips\"");
    SoundRecipes out;
    std::vector<std::pair<std::string, std::string>> aliases;
    for (const auto& [name, clip] : j["clips"].items()) {
        if (clip.is_object() && clip.contains("like") && clip["like"].is_string()) {
            aliases.emplace_back(name, clip["like"].get<std::string>());
            continue;
        }
        if (!clip.is_object() || !clip.contains("voices") || !clip["voices"].is_array() || clip["voices"].empty())
            throw std::runtime_error("sound '" + name + "': expected a non-empty \"voices\" list");
        SoundRecipe r;
        r.gain = Number(clip, "gain", 1, name, 0, 4);
        for (const auto& v : clip["voices"]) {
            SynthVoice s;
            s.wave = ParseWave(v.value("wave", std::string("sine")), name);
            s.from = Number(v, "from", s.from, name, 1, 20000);
            s.to = Number(v, "to", 0, name, 0, 20000);
            s.start = Number(v, "start", 0, name, 0, 30);
            s.length = Number(v, "length", s.length, name, 0.001f, 30);
            s.attack = Number(v, "attack", s.attack, name, 0, 30);
            s.decay = Number(v, "decay", 0, name, 0, 30);
            s.release = Number(v, "release", s.release, name, 0, 30);
            s.gain = Number(v, "gain", 1, name, 0, 4);
            s.tone = Number(v, "tone", 1, name, 0.001f, 1);
            r.voices.push_back(s);
        }
        out.emplace(name, std::move(r));
    }
    for (const auto& [name, like] : aliases) {
        auto it = out.find(like);
        if (it == out.end()) throw std::runtime_error("sound '" + name + "': \"like\" names no clip: '" + like + "'");
        out[name] = it->second;
    }
    return out;
}

SoundRecipes LoadSoundRecipes(const std::filesystem::path& dir) {
    SoundRecipes all;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return all;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        try {
            for (auto& [name, recipe] : ParseSoundRecipes(text.str())) all[name] = std::move(recipe);
        } catch (const std::exception& e) {
            Log::Error(file.string() + ": " + e.what());
        }
    }
    return all;
}

std::vector<float> Synthesize(const SoundRecipe& recipe, int rate) {
    const auto total = static_cast<size_t>(std::ceil(recipe.Duration() * rate - 1e-3));
    std::vector<float> out(total, 0.f);
    uint32_t seed = 12345;
    for (const SynthVoice& v : recipe.voices) {
        const auto first = static_cast<size_t>(std::llround(static_cast<double>(v.start) * rate));
        const auto count = static_cast<size_t>(std::llround(static_cast<double>(v.length) * rate));
        const double to = v.to > 0 ? v.to : v.from;
        double phase = 0;
        uint32_t noise = seed++;
        float lowpass = 0;
        for (size_t i = 0; i < count && first + i < total; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double k = v.length > 0 ? t / v.length : 0;
            const double freq = v.from * std::pow(to / v.from, k);
            double env = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
            if (v.decay > 0) env *= std::exp(-t / v.decay);
            const double left = v.length - t;
            if (v.release > 0 && left < v.release) env *= std::max(0.0, left / v.release);
            out[first + i] += static_cast<float>(Oscillator(v.wave, phase, noise, lowpass, v.tone) * env * v.gain);
            phase += freq / rate;
        }
    }
    // Voices add up; a soft knee keeps chords from clipping harshly.
    for (float& s : out) s = std::tanh(s * recipe.gain);
    return out;
}

}  // namespace plimsy
