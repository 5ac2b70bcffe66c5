// Sound recipes: the shipped ones parse and name every clip the game plays; bad recipes are
// refused with the clip and field named; synthesis is bounded, audible and repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/sdl/SdlAudio.h"
#include "runtime/sdl/SoundSynth.h"

namespace plimsy {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(PLIMSY_SOURCE_DIR) / "assets" / "sounds";

TEST(SoundRecipes, ShippedRecipesCoverTheGamesClips) {
    const SoundRecipes recipes = LoadSoundRecipes(kSounds);
    for (const char* clip : {"click", "tap", "word_found", "bonus_word", "level_complete", "coin", "coin_increase",
                             "popup_open", "popup_close", "play_start", "firework", "brilliance_increase"}) {
        ASSERT_TRUE(recipes.count(clip)) << clip;
        const double d = recipes.at(clip).Duration();
        EXPECT_GT(d, 0.02) << clip;
        EXPECT_LT(d, 2.0) << clip;  // effects, not music
    }
}

TEST(SoundRecipes, BadRecipesAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"[]", "\"clips\""},
        {R"({"clips": {"a": {"voices": []}}})", "'a'"},
        {R"({"clips": {"a": {"voices": [{"wave": "organ"}]}}})", "unknown wave 'organ'"},
        {R"({"clips": {"a": {"voices": [{"from": -5}]}}})", "from out of range"},
        {R"({"clips": {"a": {"voices": [{"length": "long"}]}}})", "length is not a number"},
        {R"({"clips": {"a": {"like": "b"}}})", "names no clip"},
        {"{not json", "not JSON"},
    };
    for (const Case& c : cases) {
        try {
            ParseSoundRecipes(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(SoundRecipes, SynthesisIsBoundedAudibleAndRepeatable) {
    const SoundRecipes recipes = ParseSoundRecipes(R"({"clips": {
        "chord": {"gain": 3, "voices": [{"from": 440, "length": 0.2}, {"from": 550, "length": 0.2},
                                         {"wave": "noise", "start": 0.1, "length": 0.15, "tone": 0.5}]},
        "copy": {"like": "chord"}}})");
    const std::vector<float> a = Synthesize(recipes.at("chord"), 8000);
    EXPECT_EQ(a.size(), 2000u);  // 0.25 s
    float peak = 0;
    for (float s : a) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(peak, 0.5f);
    EXPECT_EQ(a, Synthesize(recipes.at("copy"), 8000));
}

TEST(SdlAudio, PlaysStopsAndReportsUnknownClips) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio(kSounds);
    ASSERT_TRUE(audio.DeviceOpen());
    EXPECT_EQ(audio.Play("no_such_clip", 1, false), 0u);
    const VoiceId looped = audio.Play("click", 0.5f, true);
    const VoiceId once = audio.Play("word_found", 1, false);
    ASSERT_NE(looped, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(looped, once);
    EXPECT_TRUE(audio.IsPlaying(looped));
    audio.SetVolume(looped, 0.1f);
    audio.Stop(looped);
    EXPECT_FALSE(audio.IsPlaying(looped));
    EXPECT_FALSE(audio.IsPlaying(0));

    SdlAudio silent(kSounds, false);
    EXPECT_EQ(silent.Play("click", 1, false), 0u);
    EXPECT_TRUE(silent.Recipes().count("click"));
}

}  // namespace
}  // namespace plimsy
